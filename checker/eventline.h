// The usual event line, as the jury writes it, seen in a line taken in
// place at the cost of a few instructions: single-spaced, a one-byte word,
// a number of one to usualNumberDigits plain digits, then none, one or two
// more one-byte words ("+ 12 Л Д", "- 12 Л", "+ 12"). Every other line is
// split into its words (LineInPlace::splitWords), which gives the same.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "checker/testdescription.h"
#include "harness/inplace.h"

// The words the usual line lacks come as the byte of its line end, CR or
// LF, which no word holds.
struct UsualLine {
    uint8_t first, third, fourth;
    int32_t number;
};

// Three digits, not four: every such number is stored as it is, with no
// range test, and a longer one is taken by itself.
inline constexpr size_t usualNumberDigits = 3;
static_assert(usualNumberDigits <= sizeof(uint32_t), "the digits are tested and taken four bytes at a time");

inline constexpr int32_t largestUsualNumber = [] {
    int32_t largest = 0;
    for (size_t d = 0; d < usualNumberDigits; d++)
        largest = largest * 10 + 9;
    return largest;
}();
static_assert(largestUsualNumber <= maxPerformer && storedPerformer(0) == performerOutsideTable &&
                  performerOutsideTable == 0,
              "every usual number, 0 among them, is its own stored performer");

// The longest usual line: a one-byte word, a space, the digits and two
// more one-byte words each after a space.
inline constexpr size_t longestUsualLine = 2 + usualNumberDigits + 4;
static_assert(longestUsualLine < wideWindow, "a usual line's key lies in its spaces' bits");

// What a usual line's form tells of it: where its number's digits end (as
// the shift that puts leading zeros in place of the bytes after them) and
// where its third and fourth words lie, or its line end when it lacks them.
// Any other form is unusual, 1, so that one test of unusual and of the
// digits' bits together sees both.
struct UsualShape {
    uint8_t unusual;
    uint8_t digitShift;
    uint8_t third, fourth;
};

// A line's form in one number: bit i set where byte i is a space, for the
// bytes before the line end, and the bit of the line end itself, which is
// the highest. The usual forms, by the number's digits (1 to
// usualNumberDigits) and the words after it (0 to 2), are the only keys
// marked usual.
inline constexpr size_t usualShapeKeys = size_t{2} << longestUsualLine;

struct UsualShapes {
    UsualShape of[usualShapeKeys];
};

inline constexpr UsualShapes usualShapes = [] {
    UsualShapes shapes{};
    for (UsualShape& shape : shapes.of)
        shape.unusual = 1;
    for (size_t digits = 1; digits <= usualNumberDigits; digits++) {
        for (size_t words = 0; words <= 2; words++) {
            const size_t afterNumber = 2 + digits, length = afterNumber + 2 * words;
            size_t key = 2 | size_t{1} << length; // the space after the first word, and the line end
            for (size_t w = 0; w < words; w++)
                key |= size_t{1} << (afterNumber + 2 * w);
            shapes.of[key] = {0, static_cast<uint8_t>(8 * (4 - digits)),
                              static_cast<uint8_t>(words >= 1 ? afterNumber + 1 : length),
                              static_cast<uint8_t>(words == 2 ? afterNumber + 3 : length)};
        }
    }
    return shapes;
}();

// The bits of a line's key, by its length: up to its line end's, one
// load in place of a shift by the length; none for a line longer than the
// usual one, whose key is then 0, which no usual form has.
struct LineKeyBits {
    uint32_t of[ShortText::capacity + 1];
};

inline constexpr LineKeyBits throughLineEnd = [] {
    LineKeyBits bits{};
    for (size_t n = 0; n <= longestUsualLine; n++)
        bits.of[n] = (uint32_t{2} << n) - 1;
    return bits;
}();
static_assert(usualShapes.of[0].unusual != 0, "a long line's key is no usual form");

// Whether the line has the usual form, and its words: its form looked up by
// its key, with no branch on which of the forms it has, which follows no
// pattern in a test; the digits tested and taken four bytes at a time.
[[gnu::always_inline]] inline bool isUsualLine(const LineInPlace& line, UsualLine& usual)
{
    const UsualShape shape = usualShapes.of[line.spaces & throughLineEnd.of[static_cast<uint32_t>(line.length)]];
    // The shift puts the bytes after the digits out and zeros in, which
    // stand for leading zeros: digits to the test and to the value.
    const uint32_t digits = fourBytesAt(line.bytes + 2) << shape.digitShift;
    if ((notDigitBits(digits) | shape.unusual) != 0)
        return false;
    const uint8_t* const u = reinterpret_cast<const uint8_t*>(line.bytes);
    usual.first = u[0];
    usual.third = u[shape.third];
    usual.fourth = u[shape.fourth];
    usual.number = static_cast<int32_t>(valueOfDigits(digits));
    return true;
}

// The flag bits that the words of a usual line give an event's word, by
// the word's byte: the bit of each flag whose word is that byte alone, else
// none.
struct FlagsOfByte {
    uint16_t enters, fromLeft, sings, unused;
};

struct FlagsOfBytes {
    FlagsOfByte of[256];
};

static_assert(entranceSign.length == 1 && leftWing.length == 1 && singsWord.length == 1, "one-byte words");
inline constexpr FlagsOfBytes flagsOfBytes = [] {
    FlagsOfBytes flags{};
    flags.of[static_cast<uint8_t>(entranceSign.bytes[0])].enters = 1 << entersShift;
    flags.of[static_cast<uint8_t>(leftWing.bytes[0])].fromLeft = 1 << fromLeftShift;
    flags.of[static_cast<uint8_t>(singsWord.bytes[0])].sings = 1 << singsShift;
    return flags;
}();

// The event of a usual line: its number stored as it is (0, which no
// performer has, stands for itself), and each word looked up.
[[gnu::always_inline]] inline PerformerEvent usualEvent(const UsualLine& usual)
{
    const uint32_t word = static_cast<uint32_t>(usual.number) | flagsOfBytes.of[usual.first].enters |
                          flagsOfBytes.of[usual.third].fromLeft | flagsOfBytes.of[usual.fourth].sings;
    return __builtin_bit_cast(PerformerEvent, static_cast<uint16_t>(word));
}
