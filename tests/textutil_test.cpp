/*
 * These tests pin down the text helpers at their limits: code page 866 literals, joining, number
 * formatting, trimming, splitting, and the display of single bytes. Most walk a table whose rows
 * hold an input and its exact expected result, so a new case is usually one more row. Inputs go in
 * through text() and results come back through str(), which lets the checks compare std::string
 * values and print them on failure. The display tests instead write into a caller's buffer of
 * maxShownBytes. No state is shared between tests.
 */
#include "textutil/textutil.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

#include "textutil/display.h"

namespace {

ShortText text(const std::string& bytes)
{
    return shortTextOf(bytes.data(), bytes.size());
}

// Built from the stored length, so a zero byte inside the text would be compared too and no
// terminator is needed.
std::string str(const ShortText& t)
{
    return std::string(t.bytes, t.length);
}

TEST(ShortTextTest, LiteralsBecomeCodePage866AtCompileTime)
{
    constexpr ShortText word = "ОШИБКА"_cp;
    // One byte a letter: the same word takes 12 bytes in UTF-8.
    static_assert(word.length == 6);
    EXPECT_EQ(str(word), "\x8E\x98\x88\x81\x8A\x80");
    // Lower-case letters lie in two ranges of the code page, so both are sampled: A4 from the
    // first, E0 and EF as the ends of the second.
    EXPECT_EQ(str("Лд Ёё яр"_cp), "\x8B\xA4 \xF0\xF1 \xEF\xE0");
    EXPECT_EQ(str("ok \r\n"_cp), "ok \r\n");
}

TEST(ShortTextTest, JoiningKeepsTheFirst255Bytes)
{
    ShortText a = text(std::string(200, 'a'));
    ShortText b = text(std::string(100, 'b'));
    EXPECT_EQ(str(a + b), std::string(200, 'a') + std::string(55, 'b'));
    EXPECT_EQ(text(std::string(300, 'x')).length, 255);
}

// Width is a minimum when padding but a digit count when cutting: 567 at width 2 gives "67", and
// -567 gives "-67", three characters. Zero or a negative width leaves the number as it is.
struct NumberCase {
    int64_t value;
    int16_t width;
    int16_t base;
    // Goes before the minus sign, not after it: -5 at width 4 with '0' is "00-5".
    char fill;
    std::string expected;
};

TEST(NumberToTextTest, Table)
{
    // Past 255 characters the end is lost, not the padding: 5 at width 256 is 255 zeros without
    // the 5, and -5 ends in its minus sign. Bases 1 and 17 give an empty text.
    const NumberCase cases[] = {
        {0, 0, 10, ' ', "0"},
        {0, 3, 10, '0', "000"},
        {255, 0, 16, ' ', "FF"},
        {-1, 0, 16, ' ', "-1"},
        {2147483647, 0, 2, ' ', std::string(31, '1')},
        {-2147483647, 0, 16, ' ', "-7FFFFFFF"},
        {-2147483648LL, 0, 10, ' ', "-2147483648"},
        {5, 3, 10, '0', "005"},
        {-5, 4, 10, '0', "00-5"},
        {-5, 4, 10, ' ', "  -5"},
        {123, 5, 10, '*', "**123"},
        {-123, 5, 10, '*', "*-123"},
        {567, 2, 10, ' ', "67"},
        {-567, 2, 10, ' ', "-67"},
        {100, 2, 10, ' ', "00"},
        {-100, 2, 10, ' ', "-00"},
        {7, 1, 2, ' ', "1"},
        {-9, 2, 10, '0', "-9"},
        {42, -3, 10, ' ', "42"},
        {5, 255, 10, '0', std::string(254, '0') + "5"},
        {5, 256, 10, '0', std::string(255, '0')},
        {-5, 256, 10, '0', std::string(254, '0') + "-"},
        {5, 10, 1, ' ', ""},
        {5, 10, 17, ' ', ""},
        // Exact counts beyond 32 bits, for the comments of the plan check.
        {4294967294LL, 0, 10, ' ', "4294967294"},
        {INT64_MIN, 0, 10, ' ', "-9223372036854775808"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(str(numberToText(c.value, c.width, c.base, c.fill)), c.expected)
            << c.value << " width " << c.width << " base " << c.base;
    EXPECT_EQ(str(decimalText(-17, 0)), "-17");
    EXPECT_EQ(str(decimalText(123, 6)), "   123");
}

TEST(TrimTest, RemovesSpacesOnlyAtBothEnds)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"   ", ""}, {"\tab\t", "\tab\t"}, {" a b ", "a b"}, {"x", "x"}, {"\r\n ", "\r\n"},
    };
    for (const auto& [input, expected] : cases) {
        ShortText original = text(input);
        EXPECT_EQ(str(trimmed(original)), expected) << input;
        // Must be checked before trimSpaces, which changes the same variable in place.
        EXPECT_EQ(str(original), input) << "trimmed changed its argument";
        trimSpaces(original);
        EXPECT_EQ(str(original), expected) << input;
    }
}

// Leading spaces are dropped before the search, or "  ab cd  " split at a space would give an
// empty head. Trailing ones still count as delimiters, so "  ab  " is found and "  ab" is not,
// though head and rest are equal.
struct SplitCase {
    std::string text;
    char delimiter;
    std::string head;
    std::string rest;
    bool found;
};

TEST(SplitAtTest, Table)
{
    const SplitCase cases[] = {
        {"", ' ', "", "", false},         {"   ", ' ', "", "", false},        {"ab", ' ', "ab", "", false},
        {"  ab", ' ', "ab", "", false},   {"  ab  ", ' ', "ab", "", true},    {"  ab cd  ", ' ', "ab", "cd", true},
        {"a  b", ' ', "a", "b", true},    {" a b c ", ' ', "a", "b c", true}, {"a\tb c", ' ', "a\tb", "c", true},
        {"  :abc", ':', "", "abc", true}, {"a,,b", ',', "a", ",b", true},     {" x , y , z ", ',', "x", "y , z", true},
        {"abc,", ',', "abc", "", true},   {",", ',', "", "", true},
    };
    for (const SplitCase& c : cases) {
        ShortText head, rest;
        bool found = splitAt(text(c.text), c.delimiter, head, rest);
        EXPECT_EQ(str(head), c.head) << '"' << c.text << '"';
        EXPECT_EQ(str(rest), c.rest) << '"' << c.text << '"';
        EXPECT_EQ(found, c.found) << '"' << c.text << '"';
    }
}

// A caller can peel words off a line in a loop, so writing rest must not spoil text still to be
// read.
TEST(SplitAtTest, OneVariableAsTextAndRest)
{
    ShortText head, line = text(" 12 L D ");
    EXPECT_TRUE(splitAt(line, ' ', head, line));
    EXPECT_EQ(str(head), "12");
    EXPECT_EQ(str(line), "L D");
}

// How each byte reaches a person: on a terminal in a UTF-8 locale, on one in
// any other, and on one line in UTF-8 (a row of the judge, a page).
TEST(ShownTest, EachByteAsAPersonSeesIt)
{
    // As the rows show, the first flag lets Russian letters through as UTF-8 and the second lets
    // CR and LF through unescaped.
    constexpr ShownPlace terminal{true, true}, asciiTerminal{false, true}, oneLine{true, false};
    struct Row {
        uint8_t byte;
        std::string onTerminal, onAsciiTerminal, onOneLine;
    };
    const Row rows[] = {
        {'a', "a", "a", "a"},
        {' ', " ", " ", " "},
        {'~', "~", "~", "~"},
        {0x1F, "\\x1F", "\\x1F", "\\x1F"},
        {0x7F, "\\x7F", "\\x7F", "\\x7F"},
        {0x1B, "\\x1B", "\\x1B", "\\x1B"},
        {'\t', "\\x09", "\\x09", "\\x09"},
        {'\r', "\r", "\r", "\\x0D"},
        {'\n', "\n", "\n", "\\x0A"},
        {0x00, "\\x00", "\\x00", "\\x00"},
        {0x80, "А", "\\x80", "А"},
        {0x9B, "Ы", "\\x9B", "Ы"}, // CSI to a terminal of 8-bit controls
        {0xAF, "п", "\\xAF", "п"},
        {0xB0, "\\xB0", "\\xB0", "\\xB0"}, // the first of the pseudo-graphics
        {0xD0, "\\xD0", "\\xD0", "\\xD0"}, // the lead byte of UTF-8's Cyrillic
        {0xDF, "\\xDF", "\\xDF", "\\xDF"},
        {0xE0, "р", "\\xE0", "р"},
        {0xEF, "я", "\\xEF", "я"},
        {0xF0, "Ё", "\\xF0", "Ё"},
        {0xF1, "ё", "\\xF1", "ё"},
        {0xF2, "\\xF2", "\\xF2", "\\xF2"}, // Є
        {0xFF, "\\xFF", "\\xFF", "\\xFF"}, // the no-break space
    };
    for (const Row& row : rows) {
        const std::pair<ShownPlace, std::string> places[] = {
            {terminal, row.onTerminal}, {asciiTerminal, row.onAsciiTerminal}, {oneLine, row.onOneLine}};
        for (const auto& [place, expected] : places) {
            char out[maxShownBytes];
            // The cast prints the byte as a number; a uint8_t would be streamed as a character.
            EXPECT_EQ(std::string(out, putShown(out, row.byte, place)), expected) << int{row.byte};
        }
    }
}

// Beside the table's edges: 95 printable ASCII bytes and the 66 Russian
// letters are shown as themselves, and every other byte as its own code.
TEST(ShownTest, EveryOtherByteIsItsCode)
{
    int letters = 0;
    for (int b = 0; b < 256; b++) {
        char out[maxShownBytes], code[maxShownBytes];
        // With the second flag true, CR and LF would also be shown as themselves and the count
        // would be 163, not 161.
        std::string shown(out, putShown(out, static_cast<uint8_t>(b), ShownPlace{true, false}));
        if (shown == std::string(code, putEscaped(code, static_cast<uint8_t>(b))))
            continue;
        letters++;
        // A byte shown as itself holds no backslash, except the backslash, which starts with one.
        EXPECT_EQ(shown.find('\\'), b == '\\' ? 0 : std::string::npos) << b;
    }
    // The total catches a letter that is wrongly escaped, since the loop skips such a byte without
    // a failure.
    EXPECT_EQ(letters, 95 + 66);
}

} // namespace
