// The stream primitives and the token reading on small files. Reports end the
// process, so they are run as death tests with standard output kept in a file.
#include "harness/checkstream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

#include "tests/support/reports.h"
#include "tests/support/run.h"

namespace {

class StreamTest : public testing::Test {
protected:
    Scratch files;
    std::unique_ptr<CheckStream> stream = std::make_unique<CheckStream>();

    CheckStream& openOn(const std::string& content, StreamRole role = StreamRole::Input)
    {
        stream->open(files.write("file", content).c_str(), role);
        return *stream;
    }

    std::string name() const { return files.path("file"); }

    std::string takeAll()
    {
        std::string taken;
        while (!stream->atEnd())
            taken += static_cast<char>(stream->takeChar());
        return taken;
    }

    void redirectStdout() const
    {
        int fd = open(files.path("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
    }

    std::string reported() const { return readFileIfAny(files.path("stdout")).value_or("<none>"); }
};

// The run ends with the exit code and the console report expected.
#define EXPECT_REPORT(statement, exitCode, expected)                                                                   \
    do {                                                                                                               \
        EXPECT_EXIT(                                                                                                   \
            {                                                                                                          \
                redirectStdout();                                                                                      \
                statement;                                                                                             \
            },                                                                                                         \
            testing::ExitedWithCode(exitCode), "");                                                                    \
        EXPECT_EQ(reported(), expected);                                                                               \
    } while (0)

TEST_F(StreamTest, TextEndsAtThePhysicalEndOrTheFirstByte26)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"\x1A", ""},
        {"\x1A"
         "abc",
         ""},
        {"12\x1A"
         "34",
         "12"},
        {"a\r\nb", "a\r\nb"},
        {std::string("\0\f\xFF", 3), std::string("\0\f\xFF", 3)},
    };
    for (const auto& [content, text] : cases) {
        openOn(content);
        EXPECT_TRUE(stream->isOpen);
        EXPECT_EQ(takeAll(), text) << testing::PrintToString(content);
        stream->close();
    }
}

TEST_F(StreamTest, ReadsAcrossBlockBoundaries)
{
    std::string content;
    for (size_t i = 0; i < 3 * TextReader::blockSize + 7; i++)
        content += static_cast<char>('a' + i % 23);
    openOn(content);
    EXPECT_EQ(takeAll(), content);
    stream->close();

    std::string cut = content;
    cut[TextReader::blockSize] = '\x1A'; // the first byte of the second block
    openOn(cut);
    EXPECT_EQ(takeAll(), content.substr(0, TextReader::blockSize));
}

TEST_F(StreamTest, SkippingBlanksCrossesBlocksAndStopsAtTheFirstOtherByte)
{
    std::string blanks;
    for (size_t i = 0; i < 2 * TextReader::blockSize + 3; i++)
        blanks += " \t\r\n"[i % 4];
    openOn(blanks + "x y");
    EXPECT_FALSE(stream->endAfterBlanks());
    EXPECT_EQ(stream->lookahead, 'x');
    stream->close();

    openOn(blanks);
    EXPECT_TRUE(stream->endAfterBlanks());
    stream->close();

    openOn(blanks + "\x1A"
                    "x");
    EXPECT_TRUE(stream->endAfterBlanks());
}

TEST_F(StreamTest, EndAfterBlanksLeavesTheFirstOtherByteInTheLookahead)
{
    const std::pair<std::string, int> cases[] = {
        {" \t\r\n", -1}, {"  \f ", '\f'}, {std::string(" \0", 2), 0}, {"\v", '\v'}, {"\x1A", -1},
    };
    for (const auto& [content, left] : cases) {
        openOn(content);
        EXPECT_EQ(stream->endAfterBlanks(), left < 0) << testing::PrintToString(content);
        if (left >= 0) {
            EXPECT_EQ(stream->lookahead, left);
        }
        stream->close();
    }
    openOn("7\x1A more");
    stream->takeChar();
    EXPECT_TRUE(stream->endAfterBlanks());
}

TEST_F(StreamTest, AMissingInputFileIsEmptyWithoutAMessage)
{
    stream->open(files.path("missing").c_str(), StreamRole::Input);
    EXPECT_FALSE(stream->isOpen);
    EXPECT_TRUE(stream->atEnd());
    EXPECT_REPORT(stream->readNumber(), 5,
                  failureReport(bytes("Неожиданный конец файла, ожидалось целое число ("_cp) + files.path("missing") + ")"));
}

TEST_F(StreamTest, TakingAtTheEndFailsOnEveryStream)
{
    openOn("", StreamRole::Output);
    EXPECT_REPORT(stream->takeChar(), 5, failureReport(bytes("Чтение после конца файла"_cp)));
    openOn("", StreamRole::Answer);
    EXPECT_REPORT(stream->takeChar(), 5, failureReport(bytes("Чтение после конца файла ("_cp) + name() + ")"));
}

TEST_F(StreamTest, ReportOnTheJurysFilesIsAFailureNamingTheFileCutAt255Bytes)
{
    openOn("", StreamRole::Input);
    EXPECT_REPORT(stream->report(Verdict::PresentationError, "m"_cp), 5, failureReport("m (" + name() + ")"));
    openOn("", StreamRole::Answer);
    std::string message(250, 'm');
    EXPECT_REPORT(stream->report(Verdict::WrongAnswer, shortTextOf(message)), 5,
                  failureReport(message + " (" + name() + ")"));
}

TEST_F(StreamTest, NumbersBetweenBlanksLeaveTheBlankInTheLookahead)
{
    openOn("  \t-17\r\n");
    EXPECT_EQ(stream->readNumber(), -17);
    EXPECT_EQ(stream->lookahead, '\r');
    EXPECT_TRUE(stream->endAfterBlanks());
    stream->close();

    openOn("3 4\n$ff\t+0");
    EXPECT_EQ(stream->readNumber(), 3);
    EXPECT_EQ(stream->readNumber(), 4);
    EXPECT_EQ(stream->readNumber(), 255);
    EXPECT_EQ(stream->readNumber(), 0);
    EXPECT_TRUE(stream->atEnd());
    stream->close();

    openOn("7\x1A"
           "99");
    EXPECT_EQ(stream->readNumber(), 7);
    EXPECT_TRUE(stream->atEnd());
}

TEST_F(StreamTest, ATokenRunsToTheNextBlankWhateverItHolds)
{
    const std::string tokens[] = {"12abc", "1,2", "\x1B[31m", std::string(223, '9') + "x"};
    for (const std::string& token : tokens) {
        openOn(" " + token + " 5", StreamRole::Output);
        EXPECT_REPORT(stream->readNumber(), 2,
                      presentationErrorReport(bytes("Вместо \""_cp) + token + bytes("\" ожидалось целое число"_cp)));
        stream->close();
    }
}

TEST_F(StreamTest, MessagesWithALongTokenAreCutAt255Bytes)
{
    std::string token(230, 'a');
    std::string message = (bytes("Вместо \""_cp) + token + bytes("\" ожидалось целое число"_cp)).substr(0, 255);
    openOn(token, StreamRole::Output);
    EXPECT_REPORT(stream->readNumber(), 2, presentationErrorReport(message));
    openOn(token, StreamRole::Answer);
    EXPECT_REPORT(stream->readNumber(), 5, failureReport(message + " (" + name() + ")"));
}

TEST_F(StreamTest, TokensAndLinesHoldAtMost255Characters)
{
    openOn(std::string(255, '0') + " ");
    EXPECT_EQ(stream->readNumber(), 0);
    stream->close();
    openOn(std::string(255, 'x') + "\r\n" + std::string(256, 'y'));
    EXPECT_EQ(stream->readLine().length, 255);

    const std::string tooLong = bytes("Слишком длинная строка во входном файле"_cp);
    EXPECT_REPORT(stream->readLine(), 5, failureReport(tooLong + " (" + name() + ")"));
    openOn(std::string(256, '1'), StreamRole::Output);
    EXPECT_REPORT(stream->readNumber(), 2, presentationErrorReport(tooLong));
}

TEST_F(StreamTest, ANumberWantedAtTheEnd)
{
    openOn(" \r\n\t ", StreamRole::Output);
    const std::string message = bytes("Неожиданный конец файла, ожидалось целое число"_cp);
    EXPECT_REPORT(stream->readNumber(), 2, presentationErrorReport(message));
    openOn(" \r\n\t ", StreamRole::Answer);
    EXPECT_REPORT(stream->readNumber(), 5, failureReport(message + " (" + name() + ")"));
}

TEST_F(StreamTest, LineEnds)
{
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"ab\r\ncd", {"ab", "cd"}}, {"ab\rcd\n", {"ab", "cd"}}, {"\n\r", {"", ""}},
        {"\r\r\n", {"", ""}},       {"\r\n\n", {"", ""}},       {"  x \t\r\n", {"  x \t"}},
    };
    for (const auto& [content, lines] : cases) {
        openOn(content);
        for (const std::string& line : lines)
            EXPECT_EQ(bytes(stream->readLine()), line) << testing::PrintToString(content);
        EXPECT_TRUE(stream->atEnd()) << testing::PrintToString(content);
        EXPECT_EQ(bytes(stream->readLine()), "");
        EXPECT_EQ(bytes(stream->readLine()), "");
        stream->close();
    }
}

} // namespace
