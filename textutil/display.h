// Bytes shown to a person: code points in UTF-8, and bytes that must not act
// on a terminal written out as \xHH.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Writes the UTF-8 form of a code point below 0x10000 into out, one to three
// bytes; returns how many.
constexpr size_t putUtf8(char* out, uint16_t point)
{
    if (point < 0x80) {
        out[0] = static_cast<char>(point);
        return 1;
    }
    if (point < 0x800) {
        out[0] = static_cast<char>(0xC0 | (point >> 6));
        out[1] = static_cast<char>(0x80 | (point & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (point >> 12));
    out[1] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (point & 0x3F));
    return 3;
}

// The longest form of one byte: the four characters of \xHH.
inline constexpr size_t maxShownBytes = 4;

// Writes byte as \xHH, with capital hexadecimal digits, into out; returns 4.
constexpr size_t putEscaped(char* out, uint8_t byte)
{
    constexpr char digits[] = "0123456789ABCDEF";
    out[0] = '\\';
    out[1] = 'x';
    out[2] = digits[byte >> 4];
    out[3] = digits[byte & 15];
    return maxShownBytes;
}
