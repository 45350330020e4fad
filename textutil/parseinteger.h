// The integer text of every file: optional leading spaces, an optional sign,
// then decimal digits or "$" and hexadecimal digits, and nothing after them.
#pragma once

#include <stdint.h>

#include "textutil/shorttext.h"

struct ParsedInteger {
    int32_t value;         // 0 whenever errorPosition is not 0
    int16_t errorPosition; // 0: the whole text is an integer; else the first byte
                           // that does not fit, from 1, or length + 1 when the
                           // text ended where more was required
};

ParsedInteger parseInteger(const char* bytes, int length);

inline ParsedInteger parseInteger(const ShortText& text)
{
    return parseInteger(text.bytes, text.length);
}
