// Lines and numbers are read in place when they lie whole in what one read
// gave, and the general way otherwise. Both ways must give the same
// verdict, comment and exit code on every file: these files put line ends,
// CR LF pairs, bytes 26, tokens of 255 and 256 bytes and fields of every kind
// at each offset around the end of a read.
#include <gtest/gtest.h>

#include <random>

#include "harness/checkstream.h"
#include "tests/support/run.h"

namespace {

const std::string checker = CHECKER_BINARY;
const std::string generalReader = GENERAL_READING_DRIVER;
// The offset in the contestant's output where the read after the one
// holding offset at begins, by the read sizes the stream asks for.
size_t nextReadStart(size_t at)
{
    const size_t most = CheckStream::readPagesOf(StreamRole::Output);
    const size_t opening = CheckStream::openingBytesOf(StreamRole::Output);
    size_t start = 0;
    for (size_t read = 0; start <= at; read++)
        start += TextReader::bytesOfRead(read, opening, most);
    return start;
}

struct Files {
    std::string input, output, answer;
};

std::string hexadecimal(int value)
{
    char text[16];
    snprintf(text, sizeof text, "$%x", static_cast<unsigned>(value));
    return text;
}

class Writer {
public:
    explicit Writer(unsigned seed) : random_(seed) {}

    bool chance(int percent) { return pick(100) < percent; }
    int pick(int count) { return static_cast<int>(random_() % static_cast<unsigned>(count)); }

    std::string lineEnd()
    {
        static const char* const ends[] = {"\r\n", "\r\n", "\n", "\r"};
        return ends[pick(4)];
    }
    std::string spaces() { return std::string(chance(80) ? 1u : 1u + static_cast<size_t>(pick(3)), ' '); }

    // Sound event lines in the forms the checker reads its own way: leading
    // and doubled spaces, a tab inside a field, a fifth field, hexadecimal,
    // a line of exactly 255 bytes. A faulty line has a number that is not
    // one or 256 bytes.
    std::string eventLine(bool enters, int performer, bool left, bool sings, bool faulty)
    {
        std::string line = (chance(10) ? " " : "") + std::string(enters ? "+" : "-") + spaces();
        line += faulty && chance(50) ? "1x" : chance(2) ? hexadecimal(performer) : std::to_string(performer);
        line += spaces() + (left ? "\x8b" : chance(3) ? "\xe0" : "\x8f");
        if (enters)
            line += spaces() + (sings ? "\x84" : chance(3) ? "\t\x84" : "\x8d");
        if (chance(2))
            line += " extra";
        if (chance(2) || faulty)
            line.resize(faulty ? 256 : 255, ' ');
        return line + lineEnd();
    }

    // A blank run that puts the next byte offset bytes after a read's end.
    std::string blanksUpTo(size_t written, size_t offsetFromEnd)
    {
        size_t target = nextReadStart(written + 16) + offsetFromEnd;
        std::string run;
        static const char blanks[] = {' ', ' ', '\t', '\r', '\n'};
        while (written + run.size() < target - 16)
            run += blanks[pick(5)];
        run.resize(target - written - 16 + static_cast<size_t>(pick(3)), ' ');
        return run;
    }

private:
    std::mt19937 random_;
};

// A test of pairs performers on stage in turn, a plan for it and an answer:
// sound for the most part, with a shift that moves everything against the
// ends of the reads.
Files makeFiles(unsigned seed, size_t shift)
{
    Writer w(seed);
    const int pairs = 2500 + w.pick(500);
    Files f;
    f.input = "1 " + std::to_string(pairs) + w.lineEnd() + std::string(shift, w.chance(50) ? ' ' : '\n');
    std::vector<bool> takes;
    const int faultyLine = w.chance(15) ? w.pick(2 * pairs) : -1;
    for (int p = 0; p < pairs; p++) {
        int performer = 1 + p % 1000;
        bool sings = w.chance(40), left = w.chance(50);
        f.input += w.eventLine(true, performer, left, sings, 2 * p == faultyLine);
        f.input += w.eventLine(false, performer, w.chance(50), false, 2 * p + 1 == faultyLine);
        takes.push_back(sings || w.chance(50));
    }
    if (w.chance(10))
        f.input.insert(f.input.size() - static_cast<size_t>(w.pick(200)), 1, '\x1a');

    f.output = std::to_string(pairs) + " " + std::to_string(pairs) + w.lineEnd();
    const size_t longRunAt = static_cast<size_t>(w.pick(pairs));
    const size_t faultyValue = w.chance(15) ? static_cast<size_t>(w.pick(pairs)) : takes.size();
    for (size_t i = 0; i < takes.size(); i++) {
        if (i == longRunAt) // the next value lands around the end of a read
            f.output += w.blanksUpTo(f.output.size(), shift % wideWindow);
        std::string value = takes[i] ? "1" : "0";
        if (i == faultyValue)
            value = w.chance(30) ? "2" : w.chance(50) ? "1a" : std::string(255, '0') + value;
        else if (w.chance(1))
            value = std::string(254, '0') + value;
        f.output += value + (w.chance(90) ? " " : w.lineEnd());
    }
    if (w.chance(10))
        f.output += w.chance(50) ? "\x1a junk" : " junk";
    f.answer = std::to_string(2 * pairs - (w.chance(20) ? 2 * pairs + 1 : 0)) + w.lineEnd();
    return f;
}

TEST(ReadingPathsTest, InPlaceAndGeneralReadingAgreeAroundTheBlockEnd)
{
    Scratch scratch;
    int verdicts[256] = {};
    for (unsigned seed = 1; seed <= 160; seed++) {
        Files f = makeFiles(seed, seed % 80);
        std::vector<std::string> args = {"checker", scratch.write("in", f.input), scratch.write("out", f.output),
                                         scratch.write("ans", f.answer)};
        RunResult inPlace = runProgram(checker, args);
        RunResult general = runProgram(generalReader, args);
        ASSERT_EQ(inPlace.exitCode, general.exitCode) << "seed " << seed;
        ASSERT_EQ(inPlace.out, general.out) << "seed " << seed;
        verdicts[inPlace.exitCode & 255]++;
    }
    // The files reach every verdict, so that each way is compared on each.
    EXPECT_GT(verdicts[0], 0);
    EXPECT_GT(verdicts[1], 0);
    EXPECT_GT(verdicts[2], 0);
    EXPECT_GT(verdicts[5], 0);
}

// Lines close to the usual single-spaced ones, each alone in a test of
// twenty entrances and exits long enough for its lines to be taken in place:
// the usual forms are recognised by their spaces alone, and every other
// line, with a byte or a space more or less, is split word by word.
TEST(ReadingPathsTest, LinesNearTheUsualFormAreSplitAsWords)
{
    struct Case {
        const char *entrance, *exit;
        int exitCode; // 0 ok, 1 wrong (an entrance on the right), 5 a failure of the test
    };
    const Case cases[] = {
        {"+ %d \x8b \x84", "- %d \x8b \x8d", 0},     // the usual form
        {"+  %d \x8b \x84", "-  %d \x8b", 0},        // doubled spaces: 6 bytes at the least
        {"+ %d  \x8b \x84 ", "- %d \x8b  \x8d", 0},  // doubled and trailing spaces
        {" + %d \x8b \x84", "- %d \x8b", 0},         // a leading space, an exit of three fields
        {"+ %d \x8b\t \x84", "- %d \x8b \x8d", 1},   // a tab belongs to the wing: not "Л"
        {"+ %d \x8b \x84 x", "- %d \x8b \x8d y", 0}, // a fifth field
        {"+ %d\t \x8b \x84", "- %d \x8b \x8d", 5},   // a tab after the number
        {"+ 0%d \x8b \x84", "- 0%d \x8b \x8d", 0},   // leading zeros
    };
    Scratch scratch;
    for (const Case& c : cases) {
        std::string input = "1 20\r\n";
        for (int i = 1; i <= 20; i++) {
            char line[64];
            snprintf(line, sizeof line, c.entrance, i);
            input += std::string(line) + "\r\n";
        }
        for (int i = 1; i <= 20; i++) {
            char line[64];
            snprintf(line, sizeof line, c.exit, i);
            input += std::string(line) + "\r\n";
        }
        input += std::string(2 * wideWindow, ' ') + "\r\n"; // after the last line, room for a wide test
        std::string plan = "20 0\r\n";
        for (int i = 0; i < 20; i++)
            plan += "1 ";
        std::vector<std::string> args = {"checker", scratch.write("in", input), scratch.write("out", plan),
                                         scratch.write("ans", "20\r\n")};
        RunResult inPlace = runProgram(checker, args);
        RunResult general = runProgram(generalReader, args);
        EXPECT_EQ(inPlace.exitCode, c.exitCode) << c.entrance << " / " << c.exit << ": " << inPlace.out;
        EXPECT_EQ(inPlace.out, general.out) << c.entrance;
    }
}

// A run of lines taken in place stops at the last event: what follows it
// in the test description is never read.
TEST(ReadingPathsTest, LinesAfterTheLastEventAreNotRead)
{
    Scratch scratch;
    std::string input = "1 2\r\n+ 1 \x8b \x84\r\n+ 2 \x8b \x84\r\n- 1 \x8b \x8d\r\n- 2 \x8b \x8d\r\n";
    for (int i = 0; i < 4; i++)
        input += "+ no event here\r\n";
    std::vector<std::string> args = {"checker", scratch.write("in", input), scratch.write("out", "2 0\r\n1 1\r\n"),
                                     scratch.write("ans", "2\r\n")};
    RunResult run = runProgram(checker, args);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, runProgram(generalReader, args).out);
}

} // namespace
