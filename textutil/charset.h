// CharSet: a set of byte values 0 to 255, built at compile time.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "textutil/simd.h"

// Each member twice: as a bit of words, for the wide scans, and as a byte of
// members, the cheapest test one byte at a time.
struct CharSet {
    uint64_t words[4] = {};
    bool members[256] = {};

    constexpr bool has(uint8_t byte) const { return members[byte]; }
    constexpr void add(uint8_t byte)
    {
        words[byte >> 6] |= uint64_t{1} << (byte & 63);
        members[byte] = true;
    }
};

template <class... Bytes>
constexpr CharSet charSetOf(Bytes... members)
{
    CharSet set;
    (set.add(static_cast<uint8_t>(members)), ...);
    return set;
}

// spanOf from offset i on, with wide scans: for runs of over 16 bytes.
size_t spanOfLongRun(const CharSet& set, const uint8_t* bytes, size_t i, size_t count);

// The length of the longest prefix of bytes[0..count) whose bytes are all in
// set. Runs between tokens are short: a few bytes are tested here one by one
// before a wide scan is worth setting up.
inline size_t spanOf(const CharSet& set, const uint8_t* bytes, size_t count)
{
    constexpr size_t shortRun = 16;
    size_t i = 0;
    while (i < count && i < shortRun && set.has(bytes[i]))
        i++;
    return i == shortRun ? spanOfLongRun(set, bytes, i, count) : i;
}

// The length of the longest prefix of bytes[0..count) with no byte in set.
inline size_t spanOutside(const CharSet& set, const uint8_t* bytes, size_t count)
{
    size_t i = 0;
    while (i < count && !set.has(bytes[i]))
        i++;
    return i;
}

// Tab, line feed, carriage return and space: the blanks between tokens.
inline constexpr CharSet BlankChars = charSetOf(9, 10, 13, 32);
inline constexpr CharSet LineEndChars = charSetOf(10, 13);
inline constexpr CharSet NoChars = {};

// The byte 26 (Ctrl-Z): a file's readable text ends before the first one, and
// a stream with no more characters holds it as its lookahead.
inline constexpr uint8_t EndMarker = 26;

// The offset of the first EndMarker, or of the first CR or LF, in
// bytes[0..count), or count: memchr at the speed of memory, whatever the C
// library, and quick on a short line.
size_t findEndMarker(const uint8_t* bytes, size_t count);
size_t findLineEnd(const uint8_t* bytes, size_t count);

// Bit i set where bytes[i] is a or b, over the 16 bytes from bytes on, all
// of which must be readable: the whole of a short line in a few
// instructions, wherever its ends lie.
inline uint32_t maskOf16(const uint8_t* bytes, uint8_t a, uint8_t b)
{
#if CHECKER_SSE2
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i found = a == b ? _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(a)))
                                 : _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(a))),
                                                _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(b))));
    return static_cast<uint32_t>(_mm_movemask_epi8(found));
#else
    uint32_t mask = 0;
    for (int i = 0; i < 16; i++)
        mask |= static_cast<uint32_t>(bytes[i] == a || bytes[i] == b) << i;
    return mask;
#endif
}

// The 16 bytes from bytes on, all of which must be readable, loaded once
// for the masks of several bytes.
struct Bytes16 {
#if CHECKER_SSE2
    __m128i v;
    explicit Bytes16(const uint8_t* bytes) : v(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)))
    {
    }
    uint32_t mask(uint8_t byte) const
    {
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(byte)))));
    }
    // Where the byte is any of the four, in one mask.
    uint32_t maskAny(uint8_t a, uint8_t b, uint8_t c, uint8_t d) const
    {
        const __m128i ab = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(a))),
                                        _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(b))));
        const __m128i cd = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(c))),
                                        _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(d))));
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(ab, cd)));
    }
    // Where b | 1 is byte: byte and byte - 1, for an odd byte.
    uint32_t maskOr1(uint8_t byte) const
    {
        const __m128i orOne = _mm_or_si128(v, _mm_set1_epi8(1));
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(orOne, _mm_set1_epi8(static_cast<char>(byte)))));
    }
    // Bit 0 of bytes 1, 3, ..., 15, each into a byte of into[0..8): each
    // 16-bit lane shifted down by 8 holds its odd byte, and the pack keeps
    // the lanes' low bytes.
    void oddLowBitsInto(uint8_t* into) const
    {
        const __m128i odd = _mm_and_si128(_mm_srli_epi16(v, 8), _mm_set1_epi16(1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(into), _mm_packus_epi16(odd, odd));
    }
#else
    const uint8_t* bytes;
    explicit Bytes16(const uint8_t* from) : bytes(from)
    {
    }
    uint32_t mask(uint8_t byte) const
    {
        return maskOf16(bytes, byte, byte);
    }
    uint32_t maskAny(uint8_t a, uint8_t b, uint8_t c, uint8_t d) const
    {
        return maskOf16(bytes, a, b) | maskOf16(bytes, c, d);
    }
    uint32_t maskOr1(uint8_t byte) const
    {
        return maskOf16(bytes, byte, static_cast<uint8_t>(byte - 1));
    }
    void oddLowBitsInto(uint8_t* into) const
    {
        for (int i = 0; i < 8; i++)
            into[i] = bytes[2 * i + 1] & 1;
    }
#endif
};

// The 64 bytes from bytes on, all of which must be readable, loaded once
// for the masks of several bytes: bit i set where bytes[i] is the byte.
struct Bytes64 {
    Bytes16 quarters[4];
    explicit Bytes64(const uint8_t* bytes)
        : quarters{Bytes16(bytes), Bytes16(bytes + 16), Bytes16(bytes + 32), Bytes16(bytes + 48)}
    {
    }
    uint64_t mask(uint8_t byte) const
    {
        return uint64_t{quarters[0].mask(byte)} | uint64_t{quarters[1].mask(byte)} << 16 |
               uint64_t{quarters[2].mask(byte)} << 32 | uint64_t{quarters[3].mask(byte)} << 48;
    }
};

// The same over the 32 bytes from bytes on.
inline uint32_t maskOf32(const uint8_t* bytes, uint8_t a, uint8_t b)
{
    return maskOf16(bytes, a, b) | maskOf16(bytes + 16, a, b) << 16;
}

inline uint32_t maskOf16(const uint8_t* bytes, uint8_t byte)
{
    return maskOf16(bytes, byte, byte);
}

inline uint32_t maskOf32(const uint8_t* bytes, uint8_t byte)
{
    return maskOf32(bytes, byte, byte);
}
