// The jury's tools end to end: every generated test is valid, and the
// solver's plan passes the checker with the solver's total, which is the
// smallest: one microphone less and the same plan is refused.
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/e2e/jurytools.h"
#include "tests/support/run.h"
#include "tests/support/sanitizers.h"
#include "textutil/shorttext.h"

namespace {

// Each round is a chain: the generator's standard output becomes input.txt, the validator and the
// solver read it, the solver writes plan.txt and prints its total, and the checker compares the
// two. The checker runs twice on the same plan, and only the answer file changes between the runs.
TEST(JuryToolsTest, GeneratedTestsAreValidAndTheirSolutionsPassOnlyWithTheTrueMinimum)
{
    Scratch files;
    // Both paths stay the same for all seeds, so each round overwrites the files of the one
    // before.
    const std::string input = files.path("input.txt"), plan = files.path("plan.txt");
    for (int seed = 1; seed <= 300; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Every tenth seed takes 3000 pairs, and 3001 is refused in the table of broken calls
        // below. The others stay under 400 and wrap around: seed 57 gives 399, seed 58 gives 406 %
        // 400 = 6.
        int pairs = seed % 10 == 0 ? 3000 : seed * 7 % 400;
        // The remainders have periods 40, 11 and 3, which share no factor, so the settings keep
        // meeting in new combinations. Seed 25 gives a crowd of 26, singers 0.3 and left 0.5.
        // Dividing by 10.0 and 2.0 keeps the fractions, which whole-number division would drop.
        std::vector<std::string> generate = {"generate",
                                             std::to_string(seed),
                                             std::to_string(pairs),
                                             "--crowd",
                                             std::to_string(1 + seed % 40),
                                             "--singers",
                                             std::to_string(seed % 11 / 10.0),
                                             "--left",
                                             std::to_string(seed % 3 / 2.0)};
        RunResult test = runProgram(tools + "/generate", generate);
        // An ASSERT ends the whole test at the first bad seed, since the later steps need this
        // output; the EXPECTs on the checker let the remaining seeds run.
        ASSERT_EQ(test.exitCode, 0);
        files.write("input.txt", test.out);
        ASSERT_EQ(runProgram(tools + "/validate", {"validate", input}).exitCode, 0);

        RunResult solved = runProgram(tools + "/solve", {"solve", input, plan});
        ASSERT_EQ(solved.exitCode, 0);
        // One digit and the line end \r\n make three bytes, the shortest total there can be. stoll
        // throws on empty text, so this stands before it.
        ASSERT_GE(solved.out.size(), 3u);
        long long total = std::stoll(solved.out);
        // The solver's bytes go to the checker unchanged, so the format of its output is tested
        // along with the number.
        std::string answer = files.write("answer.txt", solved.out);
        RunResult ok = runProgram(checker, {"checker", input, plan, answer});
        EXPECT_EQ(ok.exitCode, 0);
        EXPECT_EQ(ok.out, "ok  \r\n");

        // Only the answer is lowered: with a total of 7 it says 6, and the untouched plan is now
        // one worse than the answer.
        files.write("answer.txt", std::to_string(total - 1) + "\r\n");
        RunResult refused = runProgram(checker, {"checker", input, plan, answer});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.out.find(bytes("Не оптимально - "_cp)), std::string::npos);
    }
}

// Each file's faults under its name, standard input as "-"; the exit code
// is the gravest: 2 when a file cannot be read, though the others are still
// validated, 1 when a test is not well-formed.
TEST(JuryToolsTest, TheValidatorNamesTheFileAndTheLineOfEachFault)
{
    Scratch files;
    const std::string good = examples + "/ok/input.txt";
    const std::string bad = files.write("bad", "1 1\r\n+ 1 \xD0\x9B \xD0\x94\r\n- 1 \xD0\x9B\r\n");
    const std::string none = files.path("none");
    const std::string utf8Wing = "line 2, column 5: expected \"Л\" or \"П\", found UTF-8 \"Л\" (D0 9B); the checker "
                                 "reads it as the right wing, not the left";
    const std::string noFile = "validate: " + none + ": cannot be read: No such file or directory";
    const struct {
        std::vector<std::string> arguments;
        std::string input; // the file on standard input, if any
        int exitCode;
        std::vector<std::string> firstLines; // of each file told, in order
    } rows[] = {
        {{good}, "", 0, {}},
        {{good, good, "-"}, good, 0, {}},
        {{bad}, "", 1, {"validate: " + bad + ": " + utf8Wing}},
        {{"-"}, bad, 1, {"validate: standard input: " + utf8Wing}},
        {{good, bad, good}, "", 1, {"validate: " + bad + ": " + utf8Wing}},
        {{none, bad}, "", 2, {noFile, "validate: " + bad + ": " + utf8Wing}},
        {{bad, none, good}, "", 2, {"validate: " + bad + ": " + utf8Wing, noFile}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.arguments));
        RunResult run = runTool("validate", row.arguments,
                                row.input.empty() ? StandardInput{} : StandardInput::fromFile(row.input));
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_EQ(run.out, "");
        size_t at = 0;
        for (const std::string& line : row.firstLines) {
            at = run.err.find(line + "\n", at);
            ASSERT_NE(at, std::string::npos) << run.err;
        }
        if (row.firstLines.empty()) {
            EXPECT_EQ(run.err, "");
        }
    }
}

// A bad call is one line on standard error and exit 2, a file that cannot be
// read or written says so, and no tool ends in an exception or a signal.
TEST(JuryToolsTest, BrokenCallsAreOneLineOnStandardError)
{
    Scratch files;
    std::string test = files.write("test.txt", "1 1\r\n+ 1 " + bytes("Л"_cp) + " " + bytes("Д"_cp) + "\r\n- 1 " +
                                                   bytes("П"_cp) + "\r\n");
    const std::string dir = files.path(""), none = files.path("none");
    struct Row {
        std::vector<std::string> argv;
        std::string firstWords; // of the line on standard error, after the tool's name
    };
    const Row rows[] = {
        {{"validate", dir}, dir + ": cannot be read: Is a directory"},
        {{"validate", none}, none + ": cannot be read: No such file"},
        {{"validate"}, "missing <input file>; see validate --help"},
        {{"validate", "--icpc", test}, "--icpc reads the test on standard input and takes no file"},
        {{"solve", dir}, dir + ": cannot be read: Is a directory"},
        {{"solve", none}, none + ": cannot be read: No such file"},
        {{"solve", test, files.path("no-folder/plan")}, files.path("no-folder/plan") + ": cannot be written"},
        {{"solve", test, "/dev/full"}, "/dev/full: cannot be written: No space left on device"},
        {{"generate", "5", "nan"}, "pairs: nan is not allowed"},
        {{"generate", "5", "1.5"}, "pairs: 1.5 is not allowed"},
        {{"generate", "5", "1e3"}, "pairs: 1e3 is not allowed"},
        {{"generate", "5", "0x10"}, "pairs: 0x10 is not allowed"},
        {{"generate", "5", "3001"}, "pairs: 3001 is not allowed"},
        {{"generate", "abc", "5"}, "seed: abc is not allowed"},
        {{"generate", "--", "-1", "5"}, "seed: -1 is not allowed"},
        {{"generate", "18446744073709551616", "5"}, "seed: 18446744073709551616 is not allowed"},
        {{"generate", "5", "5", "--crowd", "nan"}, "--crowd: nan is not allowed"},
        {{"generate", "5", "5", "--crowd", "1001"}, "--crowd: 1001 is not allowed"},
        {{"generate", "5", "5", "--singers", "nan"}, "--singers: nan is not allowed"},
        {{"generate", "5", "5", "--left", "1.01"}, "--left: 1.01 is not allowed"},
        {{"generate", "5"}, "missing <pairs>; see generate --help"},
        {{"solve", test, test, test}, "one argument too many: " + test + "; see solve --help"},
        {{"prepare", files.path("set"), "--tests", "3"}, "arguments: a call without --tests or --seed"},
        {{"prepare", files.path("set"), "--tests", "0", "--seed", "1"}, "--tests: 0 is not allowed"},
        {{"prepare", test + "/set", "--tests", "1", "--seed", "1"}, test + "/set: cannot be made"},
        {{"judge", none, none}, none + ": cannot be read"},
        {{"judge", dir, dir}, dir + ": holds no test"},
        {{"judge", dir, dir, "--checker", none}, none + ": no checker"},
        {{"icpc-validator", test, test}, "missing <feedback folder>; see icpc-validator --help"},
        {{"visualize", none, test}, none + ": cannot be read"},
        {{"visualize", test, none}, none + ": cannot be read"},
        {{"visualize", test, test, dir}, dir + ": cannot be read"},
        {{"visualize", test}, "missing <output file>; see visualize --help"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.argv));
        RunResult run = runProgram(tools + "/" + row.argv[0], row.argv);
        const std::string& shown = run.err;
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "") << "nothing on standard output, not even a total";
        EXPECT_EQ(shown.rfind(row.argv[0] + ": " + row.firstWords, 0), 0u) << shown;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1) << shown;
    }
}

// Files that cannot be written end a tool with one line on standard error:
// a judgemessage.txt that is a folder, a page or a picture in a folder that
// is not there.
TEST(JuryToolsTest, AFileThatCannotBeWrittenIsSaid)
{
    Scratch files;
    const std::string dir = examples + "/ok";
    mkdir(files.path("feedback").c_str(), 0755);
    mkdir(files.path("feedback/judgemessage.txt").c_str(), 0755);
    RunResult adapter = runTool("icpc-validator", {dir + "/input.txt", dir + "/answer.txt", files.path("feedback")},
                                StandardInput::fromFile(dir + "/output.txt"));
    EXPECT_EQ(adapter.exitCode, 1);
    EXPECT_EQ(
        adapter.err.rfind("icpc-validator: " + files.path("feedback/judgemessage.txt") + ": cannot be written", 0), 0u);

    RunResult picture =
        runTool("visualize", {dir + "/input.txt", dir + "/output.txt", "-o", files.path("none/plan.svg")});
    EXPECT_EQ(picture.exitCode, 2);
    EXPECT_EQ(picture.err.rfind("visualize: " + files.path("none/plan.svg") + ": cannot be written", 0), 0u);

    const std::string set = files.path("set");
    ASSERT_EQ(prepare(set, {"--tests", "1", "--seed", "1", "--pairs", "3", "--plans"}).exitCode, 0);
    rename((set + "/01.plan").c_str(), files.path("01").c_str());
    RunResult judge = runTool("judge", {set, files.path(""), "--html", files.path("none/page.html")});
    EXPECT_EQ(judge.exitCode, 2);
    EXPECT_EQ(judge.out, "") << "the page is tried before the runs";
    EXPECT_EQ(judge.err.rfind("judge: " + files.path("none/page.html") + ": cannot be written", 0), 0u);
}

// The largest valid test: the widest first line, then 3000 pairs of the
// longest lines, an entrance and an exit of performer 1000.
std::string largestTest()
{
    std::string test = "2147483647 3000\r\n";
    for (int pair = 0; pair < 3000; pair++)
        test += "+ 1000 " + bytes("Л Д"_cp) + "\r\n- 1000 " + bytes("П"_cp) + "\r\n";
    return test;
}

const std::string largerThanAnAnswer =
    ": larger than 1531275 bytes, the largest an answer can be (a plan of 3000 entrances, each number and each run "
    "of blanks before it 255 bytes); not read further\n";
const std::string largerThanATest =
    ": larger than 66017 bytes, the largest a valid test can be (3000 pairs of the longest lines); not read further\n";

// A test is read up to the largest a valid one can be and a byte more: that
// one is read whole, and one byte more is refused with one line that names
// the limit, on a file and on a pipe; the adapter's answer likewise.
TEST(JuryToolsTest, ATestIsReadUpToTheLargestValidOne)
{
    Scratch files;
    const std::string largest = files.write("largest", largestTest());
    const std::string over = files.write("over", largestTest() + " ");
    ASSERT_EQ(readFileIfAny(largest)->size(), 66017u);
    for (const std::string tool : {"validate", "solve"}) {
        SCOPED_TRACE(tool);
        EXPECT_EQ(runTool(tool, {largest}).exitCode, 0);
        EXPECT_EQ(runTool(tool, {"-"}, StandardInput::onPipe(largestTest())).exitCode, 0);
        RunResult refused = runTool(tool, {over});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err, tool + ": " + over + largerThanATest);
        refused = runTool(tool, {"-"}, StandardInput::onPipe(largestTest() + " "));
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err, tool + ": standard input" + largerThanATest);
    }
    const std::string dir = examples + "/ok", answer = files.path("answer");
    mkdir(files.path("feedback").c_str(), 0755);
    for (const size_t size : {size_t{1531275}, size_t{1531276}}) {
        files.write("answer", "1" + std::string(size - 1, ' '));
        RunResult run = runTool("icpc-validator", {dir + "/input.txt", answer, files.path("feedback")},
                                StandardInput::fromFile(dir + "/output.txt"));
        EXPECT_EQ(run.exitCode, size == 1531275 ? 42 : 1) << size;
        EXPECT_EQ(run.err, size == 1531275 ? "" : "icpc-validator: " + answer + largerThanAnAnswer) << size;
    }
}

// In the child: at most 8 MiB of address space (but under the sanitizers,
// whose run time reserves terabytes of it) and 2 s of processor time.
void withinAFewMegabytes()
{
#ifndef UNDER_SANITIZERS
    const rlimit memory = {8 << 20, 8 << 20};
    setrlimit(RLIMIT_AS, &memory);
#endif
    const rlimit processor = {2, 2};
    setrlimit(RLIMIT_CPU, &processor);
}

double childSeconds()
{
    rusage used;
    getrusage(RUSAGE_CHILDREN, &used);
    return static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
           static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
}

// A file without end (/dev/zero, /dev/urandom) or of 10 GB (a sparse one)
// as a test or an answer costs each tool a few megabytes and a fraction of
// the 0.1 s of processor time allowed: refused, or drawn as the check's
// failure.
TEST(JuryToolsTest, EndlessFilesAreRefusedInAFewMegabytesAndMilliseconds)
{
    Scratch files;
    const std::string test = examples + "/ok/input.txt", plan = examples + "/ok/output.txt";
    const std::string sparse = files.path("sparse"), feedback = files.path("feedback");
    ASSERT_EQ(truncate(files.write("sparse", "").c_str(), 10'000'000'000), 0);
    mkdir(feedback.c_str(), 0755);
    for (const std::string& endless : {std::string("/dev/zero"), std::string("/dev/urandom"), sparse}) {
        const struct {
            std::vector<std::string> argv; // the tool first
            bool onStandardInput;
            int exitCode;
            std::string line; // the end of the one line on standard error
        } rows[] = {
            {{"validate", endless}, false, 1, endless + largerThanATest},
            {{"validate", "-"}, true, 1, "standard input" + largerThanATest},
            {{"validate", "--icpc"}, true, 43, "standard input" + largerThanATest},
            {{"solve", endless}, false, 1, endless + largerThanATest},
            {{"visualize", endless, plan, examples + "/ok/answer.txt"}, false, 0, ""},
            {{"visualize", test, plan, endless}, false, 0, ""},
            {{"icpc-validator", test, endless, feedback}, false, 1, endless + largerThanAnAnswer},
            {{"icpc-validator", endless, examples + "/ok/answer.txt", feedback}, false, 1, "(" + endless + ")\n"},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::PrintToString(row.argv));
            const double before = childSeconds();
            RunResult run =
                runTool(row.argv[0], {row.argv.begin() + 1, row.argv.end()},
                        row.onStandardInput ? StandardInput::fromFile(endless) : StandardInput{StandardInput::None, ""},
                        withinAFewMegabytes);
            EXPECT_LT(childSeconds() - before, 0.1);
            EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
            EXPECT_TRUE(run.err.ends_with(row.line)) << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), row.line.empty() ? 0 : 1) << run.err;
            if (row.argv[0] == "visualize") {
                EXPECT_NE(run.out.find("class=\"verdict\">ОШИБКА "), std::string::npos) << "the check's failure";
            }
        }
    }
}

} // namespace
