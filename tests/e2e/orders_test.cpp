// When two faults meet, the one the check comes to first wins: the files in
// the order they are opened and read, the tests of one entrance in their
// order, a run-time stop against a verdict. And the reads' sizes, up to
// their caps.
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "harness/checkstream.h"
#include "tests/support/checkcases.h"
#include "tests/support/reports.h"
#include "tests/support/run.h"

namespace {

const std::string checker = CHECKER_BINARY;
const std::string strace = STRACE_BINARY;

const std::string unexpectedEnd = bytes("Неожиданный конец файла, ожидалось целое число"_cp);

const CheckCase orderCases[] = {
    {"the input is read before the plan", "1 x", "y", "1", 5,
     failureReport("Вместо \"x\" ожидалось целое число"_cp, "{in}")},
    {"the plan's two counts before the answer", bytes("1 1\n+ 1 Л Д\n- 1 Л"_cp), "1", "y", 2,
     presentationErrorReport(unexpectedEnd)},
    {"a singer without a microphone before the performer's range", bytes("1 1\n+ 0 Л Д\n- 0 Л"_cp), "1 0 0", "1", 1,
     wrongAnswerReport("Поющий исполнитель вышел без м/ф"_cp)},
    {"a value not 0 or 1 before the performer's range", bytes("1 1\n+ 1001 Л Н\n- 1001 Л"_cp), "1 0 2", "1", 2,
     presentationErrorReport("Встретилось число, отличное от 0 и 1: 2"_cp)},
    {"a missing value before the performer's range", bytes("1 1\n+ 0 Л Н\n- 0 Л"_cp), "1 0", "1", 2,
     presentationErrorReport(unexpectedEnd)},
    {"the performer's range before a wing short", bytes("1 1\n+ 1001 Л Н\n- 1001 Л"_cp), "0 0 1", "1", 201,
     "Runtime error 201 at hasMicrophone[performer].\r\n"},
};

TEST(OrderTest, TheFirstFaultTheCheckComesToWins)
{
    for (const CheckCase& c : orderCases)
        expectCase(c, {checker, GENERAL_READING_DRIVER});
}

// The files are opened input, output, answer: a fault of the machine at the
// input wins over a missing output, and a missing output ends the run
// before the answer is opened.
TEST(OrderTest, TheFilesAreOpenedInTheirOrder)
{
    if (access(strace.c_str(), X_OK) != 0)
        GTEST_SKIP() << "strace is not installed";
    Scratch files;
    std::string in = files.write("in", "0 0"), ans = files.write("ans", "0"), missing = files.path("missing");
    const std::pair<std::string, std::string> cases[] = {
        {in, failureReport(bytes("Ошибка открытия файла "_cp) + in)},
        {ans, presentationErrorReport(bytes("Отсутствует файл "_cp) + missing)},
    };
    for (const auto& [failing, report] : cases) {
        RunResult run = runProgram(strace, {"strace", "-qq", "-o", "/dev/null", "-e", "trace=openat", "-e",
                                            "inject=openat:error=EMFILE", "-P", failing, checker, in, missing, ans});
        EXPECT_EQ(run.out, report) << failing;
    }
}

// The sizes of the reads of the file at path, in order, from strace's lines
// of openat and read.
std::vector<size_t> readSizes(const std::string& trace, const std::string& path)
{
    std::istringstream lines(trace);
    std::string fd = "none";
    const std::regex open("^openat\\(AT_FDCWD, \"" + path + "\", .* = ([0-9]+)$"),
        read("^read\\(([0-9]+), .*, ([0-9]+)\\) +=");
    std::vector<size_t> sizes;
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, match, open))
            fd = match[1];
        if (std::regex_search(line, match, read) && match[1] == fd)
            sizes.push_back(std::stoul(match[2]));
    }
    return sizes;
}

// The bytes the checker asks for in the first reads of a role's file, from
// the sizes the code names: the opening bytes, then pages growing up to the
// role's most.
std::vector<size_t> readSizesOf(StreamRole role, size_t reads)
{
    std::vector<size_t> sizes;
    for (size_t i = 0; i < reads; i++)
        sizes.push_back(TextReader::bytesOfRead(i, CheckStream::openingBytesOf(role), CheckStream::readPagesOf(role)));
    return sizes;
}

// Every file is read a few bytes first, into a buffer of its role's own;
// then the input a few pages at a time, and the output and the answer a
// few pages at first, then more each time up to the whole block.
TEST(OrderTest, TheReadsGrowUpToTheirCaps)
{
    if (access(strace.c_str(), X_OK) != 0)
        GTEST_SKIP() << "strace is not installed";
    Scratch files;
    std::string input = "0 2000\n", output = "0 0";
    for (int i = 0; i < 2000; i++) {
        input += bytes("+ 1 Л Н\n- 1 Л\n"_cp);
        output += " 0";
    }
    output += std::string(300000, ' ');
    std::string trace = files.path("trace");
    const std::string in = files.write("in", input), out = files.write("out", output), ans = files.write("ans", "0");
    RunResult run =
        runProgram(strace, {"strace", "-qq", "-o", trace, "-e", "trace=openat,read", "-s", "0", checker, in, out, ans});
    ASSERT_EQ(run.exitCode, 0);
    std::string calls = readFileIfAny(trace).value_or("");
    const std::vector<size_t> inputReads = readSizes(calls, in), outputReads = readSizes(calls, out);
    ASSERT_GE(inputReads.size(), 3u);
    EXPECT_EQ(inputReads, readSizesOf(StreamRole::Input, inputReads.size()));
    const std::vector<size_t> expected = readSizesOf(StreamRole::Output, 9);
    // The output is long enough for its reads to grow to the whole block.
    ASSERT_EQ(expected.back(), TextReader::blockSize - TextReader::roomAfterText);
    EXPECT_EQ(outputReads, expected);
    EXPECT_EQ(readSizes(calls, ans), readSizesOf(StreamRole::Answer, 2)); // its text, then its end
}

} // namespace
