#include "textutil/parseinteger.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct ParseCase {
    std::string text;
    int32_t value;
    int16_t errorPosition;
};

TEST(ParseIntegerTest, Table)
{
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
        {std::string(255, '0'), 0, 0},
        {std::string(254, ' ') + "7", 7, 0},
        {std::string(255, ' '), 0, 256},
    };
    for (const ParseCase& c : cases) {
        ParsedInteger parsed = parseInteger(shortTextOf(c.text.data(), c.text.size()));
        EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(parsed.errorPosition, c.errorPosition) << '"' << c.text << '"';
    }
}

} // namespace
