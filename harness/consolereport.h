// The form of the console report, for the conclusion that writes it and for
// the tools that read it back: the verdict's text, then the comment's line,
// reportCommentHead, the comment and reportCommentEnd, cut at
// reportLineCapacity bytes. A long comment so loses its last bytes, and
// the line the first bytes of its end or all of it.
#pragma once

#include <stddef.h>

#include "textutil/shorttext.h"

inline constexpr char reportCommentHead[] = " ", reportCommentEnd[] = " \r\n";
inline constexpr size_t reportLineCapacity = ShortText::capacity;

// The line after the verdict's text.
inline ShortText reportCommentLine(const ShortText& comment)
{
    ShortText line;
    appendBytes(line, reportCommentHead, sizeof reportCommentHead - 1);
    appendBytes(line, comment.bytes, comment.length);
    appendBytes(line, reportCommentEnd, sizeof reportCommentEnd - 1);
    return line;
}
