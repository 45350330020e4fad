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

// The whole grammar, for any text: the general way.
ParsedInteger parseInteger(const char* bytes, int length);

inline ParsedInteger parseInteger(const ShortText& text)
{
    return parseInteger(text.bytes, text.length);
}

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

// Digits read four bytes at a time, from a text whose first four bytes can
// all be read, those past its end included; length 1 to 4.
//
// The word holds text byte k in bits 8k to 8k + 7, the first byte lowest.
// XOR with 0x30 turns each of "0" to "9" into 0 to 9 and every other byte
// into 10 or more. A byte d then gets bit 7 from d + 0x76 when d is 10 to
// 0x7F, and from d itself when it is 0x80 or more; a digit, at most 9, gets
// none (9 + 0x76 = 0x7F) and carries nothing into the byte above. Only a
// byte of 0x8A or more carries (d + 0x76 > 0xFF), and only upwards, into
// the bytes of later text: a false bit there follows a true one in an
// earlier byte, or lies past the end. So, once the bytes past the end are
// shifted out, no bit is left exactly when the whole text is digits.
//
// The same shift puts zeros in front: four digits D1 (highest) to D4 in
// bytes 0 to 3. digits * 10 + (digits >> 8) gives in byte 0 the pair
// 10 D1 + D2 and in byte 2 the pair 10 D3 + D4, each at most 99, so that no
// byte carries into the next; the value is 100 times the first pair plus
// the second.
inline uint32_t fourBytesAt(const char* bytes)
{
    uint32_t word;
    __builtin_memcpy(&word, bytes, 4);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap32(word);
#endif
    return word ^ 0x30303030u; // '0' to '9' become 0 to 9
}

// Bit 7 of each byte of word, as fourBytesAt gave it, that is no digit.
inline uint32_t notDigitBits(uint32_t word)
{
    return ((word + 0x76767676u) | word) & 0x80808080u;
}

// The bits of notDigitBits that stand for the first length bytes once the
// bytes past the end are shifted out by shiftOfDigits.
inline uint32_t shiftOfDigits(size_t length)
{
    return static_cast<uint32_t>(8 * (4 - length));
}

inline bool plainDigitsInPlace(const char* bytes, size_t length)
{
    return (notDigitBits(fourBytesAt(bytes)) << shiftOfDigits(length)) == 0; // the bytes past the end shifted out
}

// The number of the digits of word shifted by shiftOfDigits, which puts
// leading zeros in place of the bytes past the end. The pairs P1, in bits 0
// to 7, and P2, in bits 16 to 23, multiplied by 1 + 100 * 2^16 give
// 100 P1 + P2, at most 9999, in bits 16 to 31, with nothing carried into
// them from P1 below.
inline uint32_t valueOfDigits(uint32_t shifted)
{
    const uint32_t pairs = shifted * 10 + (shifted >> 8); // pairs of digits
    return (pairs & 0x00FF00FF) * (1 + (100 << 16)) >> 16;
}

// The number of plain digits that plainDigitsInPlace has accepted.
inline uint32_t digitsInPlace(const char* bytes, size_t length)
{
    return valueOfDigits(fourBytesAt(bytes) << shiftOfDigits(length));
}

// parseInteger for a text whose first four bytes can all be read: one to
// four plain digits, every number of a performer, in one step, and
// anything else the general way.
inline ParsedInteger parseIntegerInPlace(const char* bytes, int length)
{
    const size_t n = static_cast<size_t>(length);
    if (length >= 1 && length <= 4 && plainDigitsInPlace(bytes, n))
        return {static_cast<int32_t>(digitsInPlace(bytes, n)), 0};
    return parseInteger(bytes, length);
}
