// The stream primitives and the token reading on small files, each test both
// ways: with lines and numbers taken in place where they can be, and with
// every one read the general way. Reports end the process, so they are run
// as death tests with standard output kept in a file.
#include "harness/checkstream.h"

#include <algorithm>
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
#include "textutil/textutil.h"

namespace {

// Where the reads of a role's file begin, from the second on, below size:
// the read sizes as the stream asks for them.
std::vector<size_t> readStarts(StreamRole role, size_t size)
{
    const size_t most = CheckStream::readPagesOf(role);
    std::vector<size_t> starts;
    const size_t opening = CheckStream::openingBytesOf(role);
    for (size_t read = 0, start = TextReader::bytesOfRead(0, opening, most); start < size;
         start += TextReader::bytesOfRead(++read, opening, most))
        starts.push_back(start);
    return starts;
}

// The parameter: every line and number read the general way.
class StreamTest : public testing::TestWithParam<bool> {
protected:
    Scratch files;
    std::unique_ptr<CheckStream> stream = std::make_unique<CheckStream>();

    bool inPlace() const { return !GetParam(); }

    void openPath(const std::string& path, StreamRole role)
    {
        stream->generalReadingOnly = !inPlace();
        stream->open(path.c_str(), role);
    }

    CheckStream& openOn(const std::string& content, StreamRole role = StreamRole::Input)
    {
        openPath(files.write("file", content), role);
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

TEST_P(StreamTest, TextEndsAtThePhysicalEndOrTheFirstByte26)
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

TEST_P(StreamTest, ReadsAcrossBlockBoundaries)
{
    std::string content;
    for (size_t i = 0; i < 3 * TextReader::blockSize + 7; i++)
        content += static_cast<char>('a' + i % 23);
    openOn(content);
    EXPECT_EQ(takeAll(), content);
    stream->close();

    // A 26 that is the first byte of a read, at the first reads of the input
    // and at every read of the output.
    for (auto [role, most] : {std::pair{StreamRole::Input, 3}, std::pair{StreamRole::Output, 99}}) {
        std::vector<size_t> starts = readStarts(role, content.size());
        starts.resize(std::min(starts.size(), size_t(most)));
        for (size_t at : starts) {
            std::string cut = content;
            cut[at] = '\x1A';
            openOn(cut, role);
            EXPECT_EQ(takeAll(), content.substr(0, at)) << at;
            stream->close();
        }
    }
}

// A stream read whole lends its block to the next: the borrower reads its
// whole file through it, and the lender hands out what it holds and no more.
TEST_P(StreamTest, ALentBlockServesTheBorrowerAndTheLenderReadsNoMore)
{
    const std::string lent(3 * TextReader::blockSize, 'a');
    std::string borrowed;
    for (size_t i = 0; i < 3 * TextReader::blockSize + 5; i++)
        borrowed += static_cast<char>('b' + i % 19);
    openOn(lent, StreamRole::Input);
    stream->takeChar(); // only the first read, into the stream's opening bytes
    CheckStream borrower;
    borrower.generalReadingOnly = !inPlace();
    borrower.open(files.write("borrowed", borrowed).c_str(), StreamRole::Output);
    stream->lendBlockTo(borrower);
    EXPECT_EQ(takeAll(), lent.substr(1, CheckStream::openingBytesOf(StreamRole::Input) - 1));
    std::string taken;
    while (!borrower.atEnd())
        taken += static_cast<char>(borrower.takeChar());
    EXPECT_EQ(taken, borrowed);
}

TEST_P(StreamTest, SkippingBlanksCrossesBlocksAndStopsAtTheFirstOtherByte)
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

TEST_P(StreamTest, EndAfterBlanksLeavesTheFirstOtherByteInTheLookahead)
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

TEST_P(StreamTest, AMissingInputFileIsEmptyWithoutAMessage)
{
    openPath(files.path("missing"), StreamRole::Input);
    EXPECT_FALSE(stream->isOpen);
    EXPECT_TRUE(stream->atEnd());
    EXPECT_REPORT(
        stream->readNumber(), 5,
        failureReport(bytes("Неожиданный конец файла, ожидалось целое число ("_cp) + files.path("missing") + ")"));
}

TEST_P(StreamTest, NumbersBetweenBlanksLeaveTheBlankInTheLookahead)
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
TEST_P(StreamTest, ANumberCutBetweenTwoReadsOfAPipeIsWhole)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    auto put = [&](const char* text) { ASSERT_EQ(write(ends[1], text, strlen(text)), ssize_t(strlen(text))); };
    put("7 7 7  7 7 7 7 7\n"); // blanks at 3 and 6 for the reads below to leave behind
    openPath("/proc/self/fd/" + std::to_string(ends[0]), StreamRole::Output);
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

TEST_P(StreamTest, TokensAndLinesHoldAtMost255Characters)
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

TEST_P(StreamTest, ReportsOnEachStream)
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

TEST_P(StreamTest, LineEnds)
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

// Lines and values followed by enough text, blanks never read, for the
// in-place way to take them: each way gives the same lines and values and
// leaves the first blank of the padding in the lookahead.
const std::string padding(4 * wideWindow, ' ');

// A line as the test description reads it: in place when it can be, else
// by readLine; whether it was taken in place.
bool nextLine(CheckStream& stream, std::string& line)
{
    if (stream.takeLinesInPlace(
            1, [&](const LineInPlace& taken) { line.assign(taken.bytes, static_cast<size_t>(taken.length)); }) == 1)
        return true;
    line = bytes(stream.readLine());
    return false;
}

// The same file read the general way beside the stream under test: after
// every step both hold the same lookahead, with the reader one past it.
class Twin {
public:
    explicit Twin(const std::string& path, StreamRole role)
    {
        stream_.generalReadingOnly = true;
        stream_.open(path.c_str(), role, block_.get());
    }
    ~Twin() { stream_.close(); }
    CheckStream& stream() { return stream_; }

    void expectBeside(const CheckStream& other) const
    {
        EXPECT_EQ(other.lookahead, stream_.lookahead);
        EXPECT_EQ(other.textFile.position, stream_.textFile.position);
    }

private:
    std::unique_ptr<ReadBlock> block_ = std::make_unique<ReadBlock>();
    CheckStream stream_{};
};

TEST_P(StreamTest, LinesAreTheSameInPlace)
{
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"ab\r\ncd\n", {"ab", "cd"}},
        {"ab\rcd\r\n", {"ab", "cd"}},
        {"+ 1 x\n\r- 2\r\r\n", {"+ 1 x", "", "- 2", ""}},
        {" \t lead\r\n", {" \t lead"}},
        {std::string(15, 'a') + "\n" + std::string(16, 'b') + "\r\n" + std::string(31, 'c') + "\r" +
             std::string(32, 'd') + "\n",
         {std::string(15, 'a'), std::string(16, 'b'), std::string(31, 'c'), std::string(32, 'd')}},
        {std::string(255, 'x') + "\r\nnext\n", {std::string(255, 'x'), "next"}},
        {std::string(20, 'e') + "\r\n" + std::string(20, 'f') + "\r\n", {std::string(20, 'e'), std::string(20, 'f')}},
        // A CR LF at the end of a line window of 64 bytes: its LF the
        // window's last byte, and the one before.
        {std::string(30, 'i') + "\r\n" + std::string(30, 'j') + "\r\nk\r\n",
         {std::string(30, 'i'), std::string(30, 'j'), "k"}},
        {std::string(61, 'l') + "\r\nm\r\n", {std::string(61, 'l'), "m"}},
        {std::string(62, 'n') + "\r\no\r\n", {std::string(62, 'n'), "o"}},
        // Without the padding, lines that end two bytes before the text's end.
        {std::string(15, 'g') + "\r\n", {std::string(15, 'g')}},
        {std::string(30, 'h') + "\r\n", {std::string(30, 'h')}},
    };
    int inPlaceLines = 0;
    for (const auto& [content, lines] : cases) {
        for (const std::string& tail : {padding, std::string()}) { // with room after the lines, and without
            SCOPED_TRACE(testing::PrintToString(content + tail));
            openOn(content + tail);
            Twin general(name(), StreamRole::Input);
            for (const std::string& expected : lines) {
                std::string line;
                inPlaceLines += nextLine(*stream, line);
                EXPECT_EQ(line, expected);
                EXPECT_EQ(bytes(general.stream().readLine()), expected);
                general.expectBeside(*stream);
            }
            EXPECT_EQ(stream->lookahead, tail.empty() ? EndMarker : ' ');
            stream->close();
        }
    }
    EXPECT_EQ(inPlaceLines > 0, inPlace()); // the lines reach the way under test
}

TEST_P(StreamTest, ValuesAreTheSameInPlace)
{
    struct Case {
        std::string content;
        std::vector<int32_t> values;
        char after; // the lookahead after the last value
    };
    const Case cases[] = {
        {"1 0 1 ", {1, 0, 1}, ' '},
        {"1\r\n0\r\n1\r\n", {1, 0, 1}, '\r'},
        {"1\n0\n\n1\t", {1, 0, 1}, '\t'},
        {" \r\n\t 7\r ", {7}, '\r'},
        {"3 14\r\n999999999 0000000001\n", {3, 14, 999999999, 1}, '\n'},
        {"1234567890 -5 +3 $ff 2147483647 ", {1234567890, -5, 3, 255, 2147483647}, ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.content));
        openOn(c.content + padding, StreamRole::Output);
        Twin general(name(), StreamRole::Output);
        for (int32_t value : c.values) {
            EXPECT_EQ(stream->readNumber(), value);
            EXPECT_EQ(general.stream().readNumber(), value);
            general.expectBeside(*stream);
        }
        EXPECT_EQ(stream->lookahead, c.after);
        EXPECT_TRUE(stream->endAfterBlanks());
        stream->close();
    }
}

// Every blank between plan values, a tab too, is one that the in-place way
// takes values across, many in one step.
TEST_P(StreamTest, PlanValuesAreTakenInPlaceAcrossEveryBlank)
{
    const std::string plan = "1\t0 1\r\n0\n1 0\t1\t0\t1 0 1 0 1 0 1 0";
    const uint8_t values[] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    constexpr int32_t count = sizeof values;
    openOn(plan + padding, StreamRole::Output);
    uint8_t taken[count];
    const int32_t taking = stream->takeBitsInPlace(taken, count);
    EXPECT_EQ(taking, inPlace() ? count : 0);
    for (int32_t i = 0; i < taking; i++)
        EXPECT_EQ(taken[i], values[i]) << i;
    stream->close();
}

// The file on a pipe, its first cut bytes in the stream's first read and
// the rest in the next: a pipe hands out what has been written so far.
void openCutOnAPipe(CheckStream& stream, bool generalWay, const std::string& content, size_t cut, StreamRole role)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], content.data(), cut), ssize_t(cut));
    stream.generalReadingOnly = generalWay;
    stream.openDescriptor(ends[0], "pipe", role);
    ASSERT_EQ(write(ends[1], content.data() + cut, content.size() - cut), ssize_t(content.size() - cut));
    close(ends[1]);
}

// Cut anywhere, before, inside and after each value and each line end, and
// between the CR and the LF of each CR LF, a file on a pipe gives the values
// and lines of the whole file read the general way, each followed by the
// same lookahead: values taken as the plan's are, in batches and by
// readNumber, and lines as the test's are.
TEST_P(StreamTest, AFileCutAnywhereOnAPipeReadsAsAWholeOne)
{
    const std::string values = "1 0\r\n1\r\n0 17 1\t0\n\n1 -3 $a 1 0 1\r\n0 1 0 1 0 1 0 1 0 1\r\n1\r\n" + padding;
    const std::string lines = "+ 1 \x8b \x84\r\n- 1 \x8b\r\n\r\n+ 22\n- 22 \x8f\r+ 3 x\r\n- 3\r\n" + padding;
    openOn(values, StreamRole::Output);
    std::vector<std::pair<int32_t, uint8_t>> wholeValues;
    while (!stream->endAfterBlanks())
        wholeValues.push_back({stream->readNumber(), stream->lookahead});
    stream->close();
    openOn(lines, StreamRole::Input);
    std::vector<std::pair<std::string, uint8_t>> wholeLines;
    while (!stream->atEnd())
        wholeLines.push_back({bytes(stream->readLine()), stream->lookahead});
    stream->close();

    int takenInPlace = 0;
    for (size_t cut = 1; cut < values.size() - padding.size() + 2; cut++) {
        SCOPED_TRACE("values cut at " + std::to_string(cut));
        CheckStream cutStream{};
        openCutOnAPipe(cutStream, !inPlace(), values, cut, StreamRole::Output);
        uint8_t batch[64];
        for (size_t got = 0; got < wholeValues.size();) {
            const int32_t taken = cutStream.takeBitsInPlace(batch, int32_t(wholeValues.size() - got));
            for (int32_t i = 0; i < taken; i++)
                EXPECT_EQ(batch[i], wholeValues[got + size_t(i)].first) << got + size_t(i);
            got += size_t(taken);
            takenInPlace += taken;
            if (taken > 0) {
                EXPECT_EQ(cutStream.lookahead, wholeValues[got - 1].second) << got - 1;
            }
            if (got == wholeValues.size())
                break;
            EXPECT_EQ(cutStream.readNumber(), wholeValues[got].first) << got;
            EXPECT_EQ(cutStream.lookahead, wholeValues[got].second) << got;
            got++;
        }
        EXPECT_TRUE(cutStream.endAfterBlanks());
        cutStream.close();
    }
    for (size_t cut = 1; cut < lines.size() - padding.size() + 2; cut++) {
        SCOPED_TRACE("lines cut at " + std::to_string(cut));
        CheckStream cutStream{};
        openCutOnAPipe(cutStream, !inPlace(), lines, cut, StreamRole::Input);
        for (const auto& [expected, after] : wholeLines) {
            std::string line;
            takenInPlace += nextLine(cutStream, line);
            EXPECT_EQ(line, expected);
            EXPECT_EQ(cutStream.lookahead, after);
        }
        EXPECT_TRUE(cutStream.atEnd());
        cutStream.close();
    }
    EXPECT_EQ(takenInPlace > 0, inPlace()); // the values and lines reach the way under test
}

} // namespace

// The words of a line taken in place are those that splitAt gives, and the
// integer of its second word is parseInteger's.
namespace {

ShortText splitOff(ShortText& line)
{
    ShortText head;
    splitAt(line, ' ', head, line);
    return head;
}

TEST(LineInPlaceTest, WordsAreThoseOfSplitAt)
{
    const std::string rows[] = {
        "+ 12 \x8b \x84",
        "a 1000 b c",
        "x 0000 y z",
        "+ 12345 \x8b \x84",
        "+ 1 \x8b \x84 \x84 \x84",
        " + 1 \x8b",
        "+  1 \x8b",
        "+ 1 \x8b ",
        "+ 1\t\x8b \x84",
        "+ $A \x8b",
        "+ -1 \x8b",
        "+ 1 \x8b  \x84",
        "+",
        "+ ",
        "   ",
        "one",
        "+ 1 " + std::string(30, 'w') + " \x84",
        "+  1 " + std::string(25, 'w') + " x", // 32 bytes: the wide window's spaces, all of them
        "+ 1 " + std::string(24, 'w') + " x y",
        std::string(200, 'w') + " 7 " + std::string(50, 'v'),
    };
    Scratch files;
    for (const std::string& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row));
        ShortText rest = shortTextOf(row.c_str());
        const std::string expected[4] = {bytes(splitOff(rest)), bytes(splitOff(rest)), bytes(splitOff(rest)),
                                         bytes(splitOff(rest))};
        // Ended by CR LF, and by LF before a line of words, which no scan may reach.
        for (const std::string lineEnd : {"\r\n", "\n\x84 \x84 \x84\r\n"}) {
            CheckStream stream{};
            stream.open(files.write("line", row + lineEnd + padding).c_str(), StreamRole::Input);
            int32_t taken = stream.takeLinesInPlace(1, [&](const LineInPlace& line) {
                line.splitWords<4>([&](const TextView(&words)[4]) {
                    for (int i = 0; i < 4; i++)
                        EXPECT_EQ(std::string(words[i].bytes, static_cast<size_t>(words[i].length)), expected[i]) << i;
                    ParsedInteger number = LineInPlace::integerOf(words[1]),
                                  general = parseInteger(words[1].bytes, words[1].length);
                    EXPECT_EQ(number.value, general.value);
                    EXPECT_EQ(number.errorPosition, general.errorPosition);
                });
            });
            EXPECT_EQ(taken, 1);
            stream.close();
        }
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
    void openDescriptor(int descriptor)
    {
        stream->generalReadingOnly = !inPlace();
        stream->openDescriptor(descriptor, "standard input", StreamRole::Output);
    }

    int pipeWith(const std::string& text)
    {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        EXPECT_EQ(write(ends[1], text.data(), text.size()), ssize_t(text.size()));
        close(ends[1]);
        return ends[0];
    }
};

TEST_P(DescriptorStreamTest, ReadsAPipeToItsEnd)
{
    openDescriptor(pipeWith(" 7\r\n-8 \x1A 9"));
    EXPECT_TRUE(stream->isOpen);
    EXPECT_EQ(stream->readNumber(), 7);
    EXPECT_EQ(stream->readNumber(), -8);
    EXPECT_TRUE(stream->endAfterBlanks());
    stream->close();
    openDescriptor(pipeWith(""));
    EXPECT_TRUE(stream->atEnd());
}

TEST_P(DescriptorStreamTest, FailsAsAnOpenByNameWould)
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
        EXPECT_REPORT(openDescriptor(row.descriptor()), row.exitCode, row.report);
    }
}

std::vector<int32_t> observed;

// The observer sees every number as it is taken, those the way in place
// would take among them, and nothing of a token that is no number.
TEST_P(StreamTest, AnObserverSeesEveryNumberTaken)
{
    openOn("1 22\r\n$ff\t 4 x", StreamRole::Output);
    stream->observeNumbers([](int32_t value) { observed.push_back(value); });
    for (int32_t expected : {1, 22, 255, 4})
        EXPECT_EQ(stream->readNumber(), expected);
    EXPECT_EQ(observed, (std::vector<int32_t>{1, 22, 255, 4}));
    EXPECT_REPORT(stream->readNumber(), 2, presentationErrorReport(notANumber("x")));
    EXPECT_EQ(observed.size(), 4u);
}

std::string wayName(const testing::TestParamInfo<bool>& way)
{
    return way.param ? "General" : "InPlace";
}

INSTANTIATE_TEST_SUITE_P(BothWays, StreamTest, testing::Values(false, true), wayName);
INSTANTIATE_TEST_SUITE_P(BothWays, DescriptorStreamTest, testing::Values(false, true), wayName);

} // namespace
