/*
 * Checks the integer parser in two ways: a table fixes the value and error position of chosen
 * texts, and random texts compare parseIntegerInPlace with parseInteger. The table runs each text
 * through both functions, so the random test can take parseInteger as its reference. Both tests
 * put other bytes after the text, since the in-place form may read them but must not let them
 * count.
 */
#include "textutil/parseinteger.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

struct ParseCase {
    std::string text;
    int32_t value;
    // 0 for a parsed text, otherwise the position, from 1, of the character that stopped the
    // parse, or one past the end; 255 blanks give 256, more than a byte holds.
    int16_t errorPosition;
};

TEST(ParseIntegerTest, Table)
{
    // Decimal digits must fit int32_t, while hexadecimal ones fill 32 bits, so $FFFFFFFF is -1 and
    // -$FFFFFFFF is 1. 2684354559 fails past its end, at 11, but 2684354560 at its last digit, 10.
    const ParseCase cases[] = {
        {"", 0, 1},
        {"   ", 0, 4},
        {"0", 0, 0},
        {" 12", 12, 0},
        {"  +7", 7, 0},
        {" -12", -12, 0},
        {"\t12", 0, 1},
        {"12 ", 0, 3},
        {"1 2", 0, 2},
        {"12a", 0, 3},
        {"1e3", 0, 2},
        {"0x10", 0, 2},
        {"+", 0, 2},
        {"- 5", 0, 2},
        {"+-1", 0, 2},
        {"-0", 0, 0},
        {"0000000000012", 12, 0},
        {"2147483647", 2147483647, 0},
        {"2147483648", 0, 11},
        {"-2147483648", INT32_MIN, 0},
        {"-2147483649", 0, 12},
        {"2684354559", 0, 11},
        {"2684354560", 0, 10},
        {"00000000002147483648", 0, 21},
        {"2147483648x", 0, 11},
        {"$", 0, 2},
        {"-$", 0, 3},
        {"$ff", 255, 0},
        {"$G", 0, 2},
        {"$1g", 0, 3},
        {"$-1", 0, 2},
        {"$7FFFFFFF", 2147483647, 0},
        {"$80000000", INT32_MIN, 0},
        {"$FFFFFFFF", -1, 0},
        {"-$1", -1, 0},
        {"-$FFFFFFFF", 1, 0},
        {"-$80000000", INT32_MIN, 0},
        {"$000000000F", 15, 0},
        {"$100000000", 0, 10},
        {"$80000000 ", 0, 10},
        {"$aBcDeF", 0xABCDEF, 0},
        {"1:", 0, 2}, // the bytes on either side of the digits
        {"/1", 0, 1},
        {"99\x89", 0, 3}, // a byte that carries into the next when its digits are tested
        {std::string("\x8A") + "1", 0, 1},
        {std::string(255, '0'), 0, 0},
        {std::string(254, ' ') + "7", 7, 0},
        {std::string(255, ' '), 0, 256},
    };
    for (const ParseCase& c : cases) {
        ParsedInteger parsed = parseInteger(shortTextOf(c.text.data(), c.text.size()));
        EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(parsed.errorPosition, c.errorPosition) << '"' << c.text << '"';
        // The tail starts with a digit, so a parse that ran past the length would turn 12 into
        // 129.
        std::string followed = c.text + "9x9x"; // bytes past the end that are read and must not count
        parsed = parseIntegerInPlace(followed.data(), static_cast<int>(c.text.size()));
        EXPECT_EQ(parsed.value, c.value) << "in place: \"" << c.text << '"';
        EXPECT_EQ(parsed.errorPosition, c.errorPosition) << "in place: \"" << c.text << '"';
    }
}

// Four bytes at once give what the general parse gives, for every length
// up to four and past it, whatever follows the text.
TEST(ParseIntegerTest, InPlaceAgreesOnRandomTexts)
{
    std::mt19937 random(3);
    // Digits fill 40 of the 48 places, so that many texts are numbers; sizeof counts the closing
    // zero, hence the - 1.
    const char alphabet[] = "0123456789012345678901234567890123456789 +-$/:\t\xb0";
    for (int round = 0; round < 20000; round++) {
        char bytes[16];
        for (char& byte : bytes)
            byte = alphabet[random() % (sizeof alphabet - 1)];
        int length = static_cast<int>(random() % 10);
        ParsedInteger expected = parseInteger(bytes, length), got = parseIntegerInPlace(bytes, length);
        ASSERT_EQ(got.value, expected.value) << std::string(bytes, static_cast<size_t>(length));
        ASSERT_EQ(got.errorPosition, expected.errorPosition) << std::string(bytes, static_cast<size_t>(length));
    }
}

} // namespace
