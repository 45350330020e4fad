// The validator's reading of a test: broken tests refused at the right
// place, the forms the checker reads as meant accepted.
#include <gtest/gtest.h>

#include "jury/solving/solver.h"
#include "jury/testfiles/generator.h"
#include "jury/testfiles/testfile.h"
#include "tests/support/run.h"
#include "textutil/shorttext.h"

namespace {

// The wing and song letters in code page 866.
const std::string L = bytes("Л"_cp), R = bytes("П"_cp), D = bytes("Д"_cp), N = bytes("Н"_cp);

struct BrokenTest {
    const char* fault;
    std::string bytes; // code page 866 unless the case says otherwise
    int line;
    int column;
    const char* message; // a part of the first fault's text
};

TEST(ValidatorTest, RefusesBrokenTestsAtTheRightPlace)
{
    const BrokenTest cases[] = {
        {"UTF-8 letters", "1 1\n+ 1 \xD0\x9B \xD0\x94\n- 1 \xD0\x9B\n", 2, 5, "UTF-8 \"Л\""},
        {"code page 1251 letters", "1 1\n+ 1 \xCB \xC4\n- 1 \xCB\n", 2, 5, "code page 1251"},
        {"a Latin look-alike", "1 1\n+ 1 " + L + " H\n- 1 " + L + "\n", 2, 7, "Latin \"H\""},
        {"a tab", "1 1\n+\t1 " + L + " " + D + "\n- 1 " + L + "\n", 2, 2, "a tab"},
        {"a line of 256 bytes", "1 1\n+ 1 " + L + " " + D + std::string(249, ' ') + "\n- 1 " + L + "\n", 2, 256,
         "at most 255 bytes"},
        {"a byte 26", "1 1\n+ 1 " + L + " " + D + "\n- 1 " + L + "\n\x1A", 4, 1, "byte 26"},
        {"one number in the first line", "1\n", 1, 1, "two integers"},
        {"more than 3000 pairs", "1 3001\n", 1, 3, "0 to 3000"},
        {"a negative pair count", "1 -1\n", 1, 3, "0 to 3000"},
        {"a number not in plain decimal", "1 $1\n+ 1 " + L + " " + D + "\n- 1 " + L + "\n", 1, 3, "\"$1\""},
        {"too few event lines", "1 2\n+ 1 " + L + " " + D + "\n- 1 " + L + "\n", 4, 1, "the end of the file"},
        {"an empty line between events", "1 1\n+ 1 " + L + " " + D + "\n\n- 1 " + L + "\n", 3, 1, "an empty line"},
        {"performer 0", "1 1\n+ 0 " + L + " " + D + "\n- 0 " + L + "\n", 2, 3, "1 to 1000"},
        {"performer 1001", "1 1\n+ 1001 " + L + " " + D + "\n- 1001 " + L + "\n", 2, 3, "1 to 1000"},
        {"a performer number with a letter", "1 1\n+ 4x " + L + " " + D + "\n- 4 " + L + "\n", 2, 3, "\"4x\""},
        {"neither + nor -", "1 1\n* 1 " + L + " " + D + "\n- 1 " + L + "\n", 2, 1, "\"+\" or \"-\""},
        {"an entrance without field 4", "1 1\n+ 1 " + L + "\n- 1 " + L + "\n", 2, 6, "\"Д\" or \"Н\""},
        {"an exit with a field 4", "1 1\n+ 1 " + L + " " + D + "\n- 1 " + L + " " + N + "\n", 3, 7,
         "the end of the line"},
        {"an entrance while on stage",
         "1 2\n+ 1 " + L + " " + D + "\n+ 1 " + R + " " + N + "\n- 1 " + L + "\n- 1 " + L + "\n", 3, 1,
         "on stage since line 2"},
        {"an exit while off stage", "1 1\n- 1 " + L + "\n+ 1 " + L + " " + D + "\n", 2, 1, "not on stage"},
        {"a performer left on stage", "1 1\n+ 1 " + L + " " + D + "\n+ 2 " + L + " " + N + "\n", 2, 1,
         "performer 1, who enters here and never leaves"},
        {"text after the last event line", "1 1\n+ 1 " + L + " " + D + "\n- 1 " + L + "\n\nmore\n", 5, 1,
         "nothing after the last event line"},
    };
    for (const BrokenTest& c : cases) {
        TestFile test = readTestFile(c.bytes);
        ASSERT_FALSE(test.faults.empty()) << c.fault;
        const Fault& first = test.faults[0];
        EXPECT_EQ(first.line, c.line) << c.fault;
        EXPECT_EQ(first.column, c.column) << c.fault;
        EXPECT_NE(describe(first).find(c.message), std::string::npos) << c.fault << ": " << describe(first);
    }
}

TEST(ValidatorTest, AcceptsTheFormsTheCheckerReadsAsMeant)
{
    const std::string accepted[] = {
        "1 1\r\n+ 1 " + L + " " + D + "\r\n- 1 " + R + "\r\n",
        "1 1\n  +   1   " + L + "   " + N + "  \n- 1 " + L,
        "1 1\r+ 1 " + L + " " + D + "\r- 1 " + L + "\r\r\n  \r\n",
        "0 0\n",
    };
    for (const std::string& bytes : accepted) {
        TestFile test = readTestFile(bytes);
        EXPECT_TRUE(test.faults.empty()) << testing::PrintToString(bytes) << ": "
                                         << (test.faults.empty() ? "" : describe(test.faults[0]));
    }
}

} // namespace
