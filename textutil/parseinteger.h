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

// Nine decimal digits make at most 999999999, below 2^31 - 1: a run of up
// to mostPlainDigits plain digits is a number in the signed range whatever
// its digits, so it needs no test of overflow. Every fast way that reads
// plain digits takes no more of them than this.
inline constexpr size_t mostPlainDigits = 9;
static_assert(999999999 < INT32_MAX && 9999999999 > INT32_MAX);

// The whole grammar, for any text; parseInteger calls it for all but a run
// of 1 to mostPlainDigits plain digits.
ParsedInteger parseIntegerInFull(const char* bytes, int length);

// How many plain digits bytes[0..count) starts with, and in value the
// number they make, modulo 2^32: exact for mostPlainDigits of them or fewer.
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

// Most integers are a few plain digits, which never leave the range: they
// are read inline, where the caller's loop runs.
inline ParsedInteger parseInteger(const char* bytes, int length)
{
    uint32_t value;
    if (length < 1 || static_cast<size_t>(length) > mostPlainDigits ||
        leadingDigits(reinterpret_cast<const uint8_t*>(bytes), static_cast<size_t>(length), value) !=
            static_cast<size_t>(length))
        return parseIntegerInFull(bytes, length);
    return {static_cast<int32_t>(value), 0};
}

// parseInteger for a text whose first eight bytes can all be read, those
// past its end included: one to eight plain digits are read in one step of
// eight bytes, the most significant digit in the lowest byte.
inline ParsedInteger parseIntegerWithRoom(const char* bytes, int length)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (length >= 1 && length <= 8) {
        uint64_t word;
        __builtin_memcpy(&word, bytes, 8);
        const int unused = 8 * (8 - length);          // the bits of the bytes past the end
        uint64_t digits = word ^ 0x3030303030303030u; // '0' to '9' become 0 to 9
        uint64_t notDigits = ((digits + 0x7676767676767676u) | digits) & 0x8080808080808080u;
        if ((notDigits << unused) == 0) {
            digits <<= unused;                    // leading zeros in place of the bytes past the end
            digits = digits * 10 + (digits >> 8); // pairs of digits
            constexpr uint64_t pairs = 0x000000FF000000FF;
            uint64_t value = ((digits & pairs) * (100 + (uint64_t{1000000} << 32)) +
                              ((digits >> 16) & pairs) * (1 + (uint64_t{10000} << 32))) >>
                             32;
            return {static_cast<int32_t>(value), 0};
        }
    }
#endif
    return parseInteger(bytes, length);
}

inline ParsedInteger parseInteger(const ShortText& text)
{
    return parseInteger(text.bytes, text.length);
}
