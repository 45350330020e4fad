// The stream primitives and the token reading on small files. Reports end the
// process, so they are run as death tests with standard output kept in a file.
#include "harness/checkstream.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

    // A 26 that is the first byte of a read: the input's reads are two pages
    // each; the output's are two, four, eight, then sixteen.
    const std::pair<StreamRole, size_t> firstOfARead[] = {{StreamRole::Input, 2 * pageSize},
                                                          {StreamRole::Input, 6 * pageSize},
                                                          {StreamRole::Output, 6 * pageSize},
                                                          {StreamRole::Output, 30 * pageSize},
                                                          {StreamRole::Output, 30 * pageSize + TextReader::blockSize}};
    for (auto [role, at] : firstOfARead) {
        std::string cut = content;
        cut[at] = '\x1A';
        openOn(cut, role);
        EXPECT_EQ(takeAll(), content.substr(0, at)) << at;
        stream->close();
    }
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
    EXPECT_REPORT(
        stream->readNumber(), 5,
        failureReport(bytes("Неожиданный конец файла, ожидалось целое число ("_cp) + files.path("missing") + ")"));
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
    stream->close();

    openOn("000000009 2147483647 0000000001 ");
    EXPECT_EQ(stream->readNumber(), 9);
    EXPECT_EQ(stream->readNumber(), 2147483647);
    EXPECT_EQ(stream->readNumber(), 1);
}

// A pipe hands out what has been written so far: a number at the end of what
// one read gave goes on in the next, whatever the block holds behind it.
TEST_F(StreamTest, ANumberCutBetweenTwoReadsOfAPipeIsWhole)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    auto put = [&](const char* text) { ASSERT_EQ(write(ends[1], text, strlen(text)), ssize_t(strlen(text))); };
    put("7 7 7  7 7 7 7 7\n"); // blanks at 3 and 6 for the reads below to leave behind
    stream->open(("/proc/self/fd/" + std::to_string(ends[0])).c_str(), StreamRole::Output);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(stream->readNumber(), 7);
    put(" 12"); // read alone; the block still holds the blanks of the first read behind it
    EXPECT_FALSE(stream->endAfterBlanks());
    put("34 5 6"); // a blank and a digit end this read; the block holds a blank after them
    EXPECT_EQ(stream->readNumber(), 1234);
    EXPECT_EQ(stream->readNumber(), 5);
    put("7 ");
    close(ends[1]);
    EXPECT_EQ(stream->readNumber(), 67);
    stream->close();
    close(ends[0]);
}

TEST_F(StreamTest, TokensAndLinesHoldAtMost255Characters)
{
    openOn(std::string(255, '0') + " ");
    EXPECT_EQ(stream->readNumber(), 0);
    stream->close();
    openOn(std::string(255, 'x') + "\r\n" + std::string(256, 'y'));
    EXPECT_EQ(stream->readLine().length, 255);
}

enum class Operation { TakeChar, ReadNumber, ReadLine, ReportPresentationError, ReportWrongAnswer };

struct ReportRow {
    const char* what;
    std::string content;
    StreamRole role;
    Operation operation;
    int exitCode;
    std::string comment; // of the console report; a failure on the jury's files adds " (name)"
};

const std::string afterEnd = bytes("Чтение после конца файла"_cp);
const std::string tooLong = bytes("Слишком длинная строка во входном файле"_cp);
const std::string noNumber = bytes("Неожиданный конец файла, ожидалось целое число"_cp);
const std::string longToken(230, 'a');

std::string notANumber(const std::string& token)
{
    return (bytes("Вместо \""_cp) + token + bytes("\" ожидалось целое число"_cp)).substr(0, 255);
}

// Every fault a stream reports: on the output the caller's verdict and the
// message; on the input and answer files a failure naming the file, cut at
// 255 bytes.
const ReportRow reportRows[] = {
    {"taking at the end of the output", "", StreamRole::Output, Operation::TakeChar, 5, afterEnd},
    {"taking at the end of the answer", "", StreamRole::Answer, Operation::TakeChar, 5, afterEnd},
    {"a presentation error on the input", "", StreamRole::Input, Operation::ReportPresentationError, 5, "m"},
    {"a long message on the answer", "", StreamRole::Answer, Operation::ReportWrongAnswer, 5, std::string(250, 'm')},
    {"letters after digits", " 12abc 5", StreamRole::Output, Operation::ReadNumber, 2, notANumber("12abc")},
    {"a comma", " 1,2 5", StreamRole::Output, Operation::ReadNumber, 2, notANumber("1,2")},
    {"an escape sequence", " \x1B[31m 5", StreamRole::Output, Operation::ReadNumber, 2, notANumber("\x1B[31m")},
    {"ten digits past the range", " 4294967297 5", StreamRole::Output, Operation::ReadNumber, 2,
     notANumber("4294967297")},
    {"223 digits and a letter", " " + std::string(223, '9') + "x 5", StreamRole::Output, Operation::ReadNumber, 2,
     notANumber(std::string(223, '9') + "x")},
    {"a long token on the output", longToken, StreamRole::Output, Operation::ReadNumber, 2, notANumber(longToken)},
    {"a long token on the answer", longToken, StreamRole::Answer, Operation::ReadNumber, 5, notANumber(longToken)},
    {"a line of 256 on the input", std::string(256, 'y'), StreamRole::Input, Operation::ReadLine, 5, tooLong},
    {"a token of 256 on the output", std::string(256, '1'), StreamRole::Output, Operation::ReadNumber, 2, tooLong},
    {"no number before the end of the output", " \r\n\t ", StreamRole::Output, Operation::ReadNumber, 2, noNumber},
    {"no number before the end of the answer", " \r\n\t ", StreamRole::Answer, Operation::ReadNumber, 5, noNumber},
};

void perform(CheckStream& stream, Operation operation)
{
    switch (operation) {
    case Operation::TakeChar: stream.takeChar(); break;
    case Operation::ReadNumber: stream.readNumber(); break;
    case Operation::ReadLine: stream.readLine(); break;
    case Operation::ReportPresentationError: stream.report(Verdict::PresentationError, "m"_cp); break;
    case Operation::ReportWrongAnswer:
        stream.report(Verdict::WrongAnswer, shortTextOf(std::string(250, 'm').c_str()));
        break;
    }
}

TEST_F(StreamTest, ReportsOnEachStream)
{
    for (const ReportRow& row : reportRows) {
        SCOPED_TRACE(row.what);
        openOn(row.content, row.role);
        std::string expected = row.role != StreamRole::Output ? failureReport(row.comment, name())
                               : row.exitCode == 5            ? failureReport(row.comment)
                                                              : presentationErrorReport(row.comment);
        EXPECT_REPORT(perform(*stream, row.operation), row.exitCode, expected);
        stream->close();
    }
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

namespace {

// A stream on a descriptor that is already open, such as standard input,
// reads and fails as one opened by name: the name given stands for it.
int closedDescriptor()
{
    int fd = dup(STDIN_FILENO);
    close(fd);
    return fd;
}

class DescriptorStreamTest : public StreamTest {
protected:
    int pipeWith(const std::string& text)
    {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        EXPECT_EQ(write(ends[1], text.data(), text.size()), ssize_t(text.size()));
        close(ends[1]);
        return ends[0];
    }
};

TEST_F(DescriptorStreamTest, ReadsAPipeToItsEnd)
{
    stream->openDescriptor(pipeWith(" 7\r\n-8 \x1A 9"), "standard input", StreamRole::Output);
    EXPECT_TRUE(stream->isOpen);
    EXPECT_EQ(stream->readNumber(), 7);
    EXPECT_EQ(stream->readNumber(), -8);
    EXPECT_TRUE(stream->endAfterBlanks());
    stream->close();
    stream->openDescriptor(pipeWith(""), "standard input", StreamRole::Output);
    EXPECT_TRUE(stream->atEnd());
}

TEST_F(DescriptorStreamTest, FailsAsAnOpenByNameWould)
{
    mkdir(files.path("folder").c_str(), 0755);
    const std::string readError = bytes("Ошибка чтения файла"_cp);
    const struct {
        const char* what;
        std::function<int()> descriptor;
        int exitCode;
        std::string report;
    } rows[] = {
        {"a directory", [&] { return open(files.path("folder").c_str(), O_RDONLY | O_DIRECTORY); }, 2,
         presentationErrorReport("Отсутствует файл "_cp + shortTextOf("standard input"))},
        {"a closed descriptor", [] { return closedDescriptor(); }, 5,
         failureReport("Ошибка открытия файла "_cp + shortTextOf("standard input"))},
        {"a read error", [&] { return open(files.write("file", "1").c_str(), O_WRONLY); }, 5, failureReport(readError)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_REPORT(stream->openDescriptor(row.descriptor(), "standard input", StreamRole::Output), row.exitCode,
                      row.report);
    }
}

std::vector<int32_t> observed;

// The observer sees every number as it is taken, those the way in place
// would take among them, and nothing of a token that is no number.
TEST_F(StreamTest, AnObserverSeesEveryNumberTaken)
{
    openOn("1 22\r\n$ff\t 4 x", StreamRole::Output);
    stream->observeNumbers([](int32_t value) { observed.push_back(value); });
    for (int32_t expected : {1, 22, 255, 4})
        EXPECT_EQ(stream->readNumber(), expected);
    EXPECT_EQ(observed, (std::vector<int32_t>{1, 22, 255, 4}));
    EXPECT_REPORT(stream->readNumber(), 2, presentationErrorReport(notANumber("x")));
    EXPECT_EQ(observed.size(), 4u);
}

} // namespace
