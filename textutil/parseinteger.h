// The integer text of every file: optional leading spaces, an optional sign,
// then decimal digits or "$" and hexadecimal digits, and nothing after them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "textutil/shorttext.h"

struct ParsedInteger {
    int32_t value;         // 0 whenever errorPosition is not 0
    int16_t errorPosition; // 0: the whole text is an integer; else the first byte
                           // that does not fit, from 1, or length + 1 when the
                           // text ended where more was required
};

// The whole grammar, for any text; parseInteger calls it for all but a run
// of one to nine plain digits.
ParsedInteger parseIntegerInFull(const char* bytes, int length);

// How many plain digits bytes[0..count) starts with, and in value the
// number they make, modulo 2^32: exact for nine of them or fewer.
inline size_t leadingDigits(const uint8_t* bytes, size_t count, uint32_t& value)
{
    uint32_t v = 0;
    size_t i = 0;
    for (; i < count; i++) {
        uint32_t digit = static_cast<uint32_t>(bytes[i] - '0');
        if (digit > 9)
            break;
        v = v * 10 + digit;
    }
    value = v;
    return i;
}

// Most integers are a few plain digits, and nine of them never leave the
// range: they are read inline, where the caller's loop runs.
inline ParsedInteger parseInteger(const char* bytes, int length)
{
    uint32_t value;
    if (length < 1 || length > 9 ||
        leadingDigits(reinterpret_cast<const uint8_t*>(bytes), static_cast<size_t>(length), value) !=
            static_cast<size_t>(length))
        return parseIntegerInFull(bytes, length);
    return {static_cast<int32_t>(value), 0};
}

inline ParsedInteger parseInteger(const ShortText& text)
{
    return parseInteger(text.bytes, text.length);
}
