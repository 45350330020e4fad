// The usual event line is seen as such exactly in its forms, and gives the
// words and the number that splitAt and parseInteger give.
#include "checker/eventline.h"

#include <gtest/gtest.h>

#include "harness/checkstream.h"
#include "tests/support/run.h"
#include "textutil/textutil.h"

namespace {

struct UsualRow {
    std::string line;
    bool usual;
};

ShortText splitOff(ShortText& line)
{
    ShortText head;
    splitAt(line, ' ', head, line);
    return head;
}

TEST(EventLineTest, TheUsualFormAndNoOther)
{
    const UsualRow rows[] = {
        {"+ 12 \x8b \x84", true},
        {"- 7 \x8f", true},
        {"+ 5", true},
        {"+ 999 \x8b \x84", true}, // the longest usual line
        {"x 000 y z", true},
        {"+ 1000 \x8b \x84", false}, // four digits: taken by itself
        {"x 0000 y z", false},
        {"+ 1000", false},
        {"+ 12345 \x8b", false},
        {"+ 12345 \x8b \x84", false}, // these three of 11 and 12 bytes, past the longest usual line
        {"+ 1 \x8b \x84 \x84 \x84", false},
        {"+ 1234 \x8b \x84 x", false},
        {" + 1 \x8b", false},
        {"+  1 \x8b", false},
        {"+ 1 \x8b ", false},
        {"+ 1\t\x8b \x84", false},
        {"+ $A \x8b", false},
        {"+ -1 \x8b", false},
        {"+ 1 \x8b\x8b \x84", false},
        {"++ 1 \x8b \x84", false},
        {"+ 1 \x8b \x84 x", false},
        {"+ 1 \x8b  \x84", false},
        {"+", false},
        {"+ ", false},
        {"+ 1 " + std::string(30, 'w') + " \x84", false},
    };
    const std::string padding(2 * lineWindow, ' ');
    Scratch files;
    for (const UsualRow& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.line));
        ShortText rest = shortTextOf(row.line.c_str());
        const std::string expected[4] = {bytes(splitOff(rest)), bytes(splitOff(rest)), bytes(splitOff(rest)),
                                         bytes(splitOff(rest))};
        // Ended by CR LF, and by LF before a line of words, which no scan may reach.
        for (const std::string lineEnd : {"\r\n", "\n\x84 \x84 \x84\r\n"}) {
            CheckStream stream{};
            stream.open(files.write("line", row.line + lineEnd + padding).c_str(), StreamRole::Input);
            int32_t taken = stream.takeLinesInPlace(1, [&](const LineInPlace& line) {
                UsualLine usual;
                ASSERT_EQ(isUsualLine(line, usual), row.usual);
                if (!row.usual)
                    return;
                auto firstByte = [&](int i) { return expected[i].empty() ? lineEnd[0] : expected[i][0]; };
                EXPECT_EQ(usual.first, static_cast<uint8_t>(firstByte(0)));
                EXPECT_EQ(usual.third, static_cast<uint8_t>(firstByte(2)));
                EXPECT_EQ(usual.fourth, static_cast<uint8_t>(firstByte(3)));
                EXPECT_EQ(usual.number, parseInteger(shortTextOf(expected[1].c_str())).value);
            });
            EXPECT_EQ(taken, 1);
            stream.close();
        }
    }
}

} // namespace
