// The form of the console report, for the conclusion that writes it and for
// the tools that read it back: the verdict's text, then the comment's line,
// reportCommentHead, the comment and reportCommentEnd. The line is one
// ShortText, so cut at reportLineCapacity bytes: a long comment loses its
// last bytes, and the line the first bytes of its end or all of it.
#pragma once

#include <stddef.h>

#include "textutil/shorttext.h"

inline constexpr ShortText reportCommentHead = " "_cp, reportCommentEnd = " \r\n"_cp;
inline constexpr size_t reportLineCapacity = ShortText::capacity;
