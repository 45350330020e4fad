// The start-up, the streams' opening and the conclusion, run end to end on
// the verdict driver and on the checker itself.
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tests/support/reports.h"
#include "tests/support/run.h"
#include "textutil/shorttext.h"

namespace {

// The two programs under test, their paths supplied as build-time macros. The driver is told its
// verdict and comment through TEST_VERDICT and TEST_COMMENT, so a test can force a conclusion; the
// checker works its verdict out from the files it is given.
const std::string driver = VERDICT_DRIVER;
const std::string checker = CHECKER_BINARY;

// One forced verdict with what both ways of reporting must show. The number can differ from the
// verdict asked for: verdict 0 with leftover output is recorded as 2.
struct VerdictRow {
    int verdict;
    std::string output; // the contestant's file, looked at for an ok verdict
    std::string shown;  // the verdict text
    int number;         // line 1 of the result file
    std::string comment;
    int exitCode; // with the report on the console
};

const std::string caller = "comment";
const std::string pe = bytes("PE Неверный формат вывода"_cp);
// The leading space lets this follow either a bare "PC" or a "PC" with its number.
const std::string pc = bytes(" Частично верный ответ"_cp);

// From 6 up and below zero the text shows the verdict minus 6: 127 gives PC121, -1 gives PC-7 and
// -128 gives PC-134, while 6 itself shows no number. The exit code keeps only the low eight bits,
// so -1 leaves as 255 and -128 as 128. The caller's comment survives except in the second row,
// where the leftover "x" puts the harness's own text in its place.
const VerdictRow verdictRows[] = {
    {0, "  \t\r\n", "ok", 0, caller, 0},
    {0, "\r\n  x", pe, 2, bytes("Лишняя информация в выходном файле"_cp), 2},
    {1, "", bytes("WA Неверный ответ"_cp), 1, caller, 1},
    {2, "", pe, 2, caller, 2},
    {6, "", "PC" + pc, 6, caller, 6},
    {7, "", "PC1" + pc, 7, caller, 7},
    {127, "", "PC121" + pc, 127, caller, 127},
    {-1, "", "PC-7" + pc, -1, caller, 255},
    {-128, "", "PC-134" + pc, -128, caller, 128},
};

TEST(VerdictTableTest, OnTheConsoleAndInTheResultFile)
{
    for (const VerdictRow& row : verdictRows) {
        SCOPED_TRACE("verdict " + std::to_string(row.verdict));
        Scratch files;
        std::vector<std::string> args = {"checker", files.write("in", ""), files.write("out", row.output),
                                         files.write("ans", "")};
        std::vector<std::string> env = {"TEST_VERDICT=" + std::to_string(row.verdict), "TEST_COMMENT=" + caller};

        RunResult console = runProgram(driver, args, env);
        EXPECT_EQ(console.exitCode, row.exitCode);
        EXPECT_EQ(console.out, consoleReport(row.shown, row.comment));

        // The same files are checked again with a result path added. That alone moves the report
        // off the console and makes the exit code 0 whatever the verdict, so a caller must then
        // read the verdict from the file.
        args.push_back(files.path("result"));
        RunResult toFile = runProgram(driver, args, env);
        EXPECT_EQ(toFile.exitCode, 0);
        EXPECT_EQ(toFile.out, "");
        EXPECT_EQ(readFileIfAny(files.path("result")), resultFileReport(row.number, row.shown, row.comment));
    }
}

TEST(VerdictTableTest, FailuresGoToTheConsoleOnlyAndWriteNoResultFile)
{
    // Verdicts 3 and 4 are not accepted as results, so the caller's comment is replaced by a fixed
    // message; 5 is a failure the caller may declare, and its comment is kept.
    const std::pair<int, std::string> rows[] = {
        {3, bytes("Неверный код результата проверки"_cp)},
        {4, bytes("Неверный код результата проверки"_cp)},
        {5, caller},
    };
    for (const auto& [verdict, comment] : rows) {
        SCOPED_TRACE("verdict " + std::to_string(verdict));
        Scratch files;
        RunResult run = runProgram(
            driver,
            {"checker", files.write("in", ""), files.write("out", ""), files.write("ans", ""), files.path("result")},
            {"TEST_VERDICT=" + std::to_string(verdict), "TEST_COMMENT=" + caller});
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(run.out, failureReport(comment));
        // This tests that the file is absent, not that it is empty: an empty result file would
        // fail here too.
        EXPECT_FALSE(readFileIfAny(files.path("result")));
    }
}

TEST(VerdictTableTest, TheCommentLineIsCutAt255Bytes)
{
    Scratch files;
    // The space before the comment and the one after it count towards the limit: 1 + 253 + 1 =
    // 255. The line is then exactly full, so the line break that normally ends it is dropped. The
    // verdict text stands outside the count.
    std::string comment(253, 'c');
    RunResult run =
        runProgram(driver, {"checker", files.write("in", ""), files.write("out", ""), files.write("ans", "")},
                   {"TEST_VERDICT=1", "TEST_COMMENT=" + comment});
    EXPECT_EQ(run.out, bytes("WA Неверный ответ"_cp) + " " + comment + " ");
}

// What may follow the contestant's last value on the way to an ok verdict.
TEST(ExtraOutputTest, OnlyBlanksUpToTheEndOrAByte26)
{
    // A byte 26 ends the output, so whatever follows it is ignored. Form feed, vertical tab and
    // the zero byte are not blanks. The string with the zero byte needs its explicit length, since
    // construction from a plain literal would stop at that byte.
    const std::pair<std::string, bool> cases[] = {
        {" \t\r\n \n\r", true}, {"", true},      {"  \x1A garbage", true},
        {"\x1A", true},         {"  \f", false}, {std::string("\n\0", 2), false},
        {"\v", false},          {" .", false},
    };
    for (const auto& [output, isOk] : cases) {
        Scratch files;
        RunResult run =
            runProgram(driver, {"checker", files.write("in", ""), files.write("out", output), files.write("ans", "")},
                       {"TEST_VERDICT=0"});
        EXPECT_EQ(run.exitCode, isOk ? 0 : 2) << testing::PrintToString(output);
        EXPECT_EQ(run.out, isOk ? okReport() : presentationErrorReport(bytes("Лишняя информация в выходном файле"_cp)));
    }
}

// A tool that takes the settled check in its own process gets it whole and
// reports it in its own form: neither the console's report nor the result
// file is written, and its code is the exit code.
TEST(VerdictTableTest, AHandedOverCheckWritesNeitherConsoleNorResultFile)
{
    Scratch files;
    // The driver asks for verdict 0, but the output still holds an "x". The expected 2 shows that
    // the leftover output is judged before the check is handed over, so the receiver sees the
    // final verdict and not the requested one.
    RunResult run = runProgram(
        driver,
        {"checker", files.write("in", ""), files.write("out", " x"), files.write("ans", ""), files.path("result")},
        {"TEST_HAND_OVER=1", "TEST_VERDICT=0", "TEST_COMMENT=" + caller});
    EXPECT_EQ(run.exitCode, 77);
    EXPECT_EQ(run.out, "handed over 2 " + pe + " " + bytes("Лишняя информация в выходном файле"_cp));
    EXPECT_FALSE(readFileIfAny(files.path("result")));
}

const std::string usageHead = bytes("ОШИБКА Тестирующая программа должна вызываться со следующими параметрами:\r\n"_cp);
const std::string usageTail = " <input file> <output file> <answer file> [<result file>]";

TEST(UsageTest, WrongArgumentCountsShowTheUsageText)
{
    Scratch files;
    std::string result = files.path("result");
    // These lists leave out the program name, which is put in front below. They cover 0, 1, 2 and
    // 5 arguments, because 3 and 4 are the accepted counts.
    const std::vector<std::string> argumentLists[] = {
        {},
        {"a"},
        {"a", "b"},
        {files.write("in", ""), files.write("out", ""), files.write("ans", ""), result, "extra"},
    };
    for (const auto& arguments : argumentLists) {
        std::vector<std::string> argv = {"D:\\JUDGE\\CHECKER.EXE"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        RunResult run = runProgram(checker, argv);
        EXPECT_EQ(run.exitCode, 5) << arguments.size() << " arguments";
        EXPECT_EQ(run.out, usageHead + "CHECKER.EXE" + usageTail + " \r\n");
    }
    EXPECT_FALSE(readFileIfAny(result)) << "the fourth argument of five is not looked at";
}

TEST(UsageTest, ProgramNameIsThePartAfterTheLastBackslash)
{
    // Only a backslash separates folders here, so a path with forward slashes is shown whole, and
    // a name ending in a backslash is shown as nothing. Running with no arguments is what brings
    // up the usage text.
    const std::pair<std::string, std::string> cases[] = {
        {"D:\\JUDGE\\CHECKER.EXE", "CHECKER.EXE"},
        {"CHECKER.EXE", "CHECKER.EXE"},
        {"/usr/local/bin/checker", "/usr/local/bin/checker"},
        {"", ""},
        {"dir\\", ""},
    };
    for (const auto& [argv0, shown] : cases) {
        RunResult run = runProgram(checker, {argv0});
        EXPECT_EQ(run.out, usageHead + shown + usageTail + " \r\n") << argv0;
    }
}

TEST(UsageTest, ALongProgramNameCutsTheCommentAt255Bytes)
{
    std::string name(150, 'n');
    // Two cuts apply in turn. The name and the tail alone take 207 bytes, so with the sentence
    // before them the comment passes 255 and is cut there. The leading space then makes the line
    // too long again, and the second cut drops the comment's last byte together with the closing
    // space and line break.
    std::string comment =
        (bytes("Тестирующая программа должна вызываться со следующими параметрами:\r\n"_cp) + name + usageTail)
            .substr(0, 255);
    RunResult run = runProgram(checker, {name});
    EXPECT_EQ(run.out, bytes("ОШИБКА"_cp) + (" " + comment + " \r\n").substr(0, 255));
}

TEST(StartupTest, MissingOutputFileIsAPresentationError)
{
    Scratch files;
    std::string missing = files.path("no-such-output");
    std::string message = bytes("Отсутствует файл "_cp) + missing;
    // The answer file is missing as well, yet the message names the output file: a missing output
    // has to be reported ahead of a missing answer, or the contestant's error would turn into
    // another one.
    std::vector<std::string> args = {"checker", files.write("in", "0 0"), missing, files.path("no-answer")};

    RunResult console = runProgram(checker, args);
    EXPECT_EQ(console.exitCode, 2);
    EXPECT_EQ(console.out, presentationErrorReport(message));

    args.push_back(files.path("result"));
    RunResult toFile = runProgram(checker, args);
    EXPECT_EQ(toFile.exitCode, 0);
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(readFileIfAny(files.path("result")), resultFileReport(2, pe, message));
}

TEST(StartupTest, ADirectoryIsAMissingFile)
{
    Scratch files;
    std::string dir = files.path("folder");
    mkdir(dir.c_str(), 0755);
    RunResult output = runProgram(checker, {"checker", files.write("in", "0 0"), dir, files.write("ans", "0")});
    EXPECT_EQ(output.exitCode, 2);
    EXPECT_EQ(output.out, presentationErrorReport(bytes("Отсутствует файл "_cp) + dir));

    // As the input, a directory is not reported as missing. It acts like an empty file, so the
    // first attempt to read a number fails, and that is a failure with code 5 rather than a
    // verdict on the contestant.
    RunResult input = runProgram(checker, {"checker", dir, files.write("out", "0 0"), files.write("ans", "0")});
    EXPECT_EQ(input.exitCode, 5);
    EXPECT_EQ(input.out, failureReport(bytes("Неожиданный конец файла, ожидалось целое число ("_cp) + dir + ")"));
}

TEST(StartupTest, AReadOnlyFileIsReadAsUsual)
{
    Scratch files;
    std::string answer = files.write("ans", "0");
    // An ordinary user could not open this file for writing, so the run fails if the checker asks
    // for more than read access.
    chmod(answer.c_str(), 0444);
    RunResult run = runProgram(checker, {"checker", files.write("in", "0 0"), files.write("out", "0 0"), answer});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, okReport());
}

TEST(StartupTest, AnEmptyFourthArgumentReportsOnTheConsole)
{
    Scratch files;
    // The exit code is 0 for an ok verdict with or without a result file, so it is the printed
    // report that shows the empty name was taken as none.
    RunResult run = runProgram(
        checker, {"checker", files.write("in", "0 0"), files.write("out", "0 0"), files.write("ans", "0"), ""});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, okReport());
}

TEST(ResultFileTest, AnExistingFileIsEmptiedAndRewritten)
{
    Scratch files;
    // The old content is far longer than the new report, so any part not emptied would remain as a
    // tail of "z" and break the comparison.
    std::string result = files.write("result", std::string(5000, 'z'));
    RunResult run = runProgram(
        checker, {"checker", files.write("in", "0 0"), files.write("out", "0 0"), files.write("ans", "0"), result});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readFileIfAny(result), resultFileReport(0, "ok", ""));
}

// A symbolic link to a file not there yet makes that file; a device is
// written and never emptied.
TEST(ResultFileTest, ALinkToAFileNotThereYetAndADevice)
{
    Scratch files;
    std::string link = files.path("link");
    // The target does not exist yet, so the link dangles until the checker creates the file
    // through it.
    ASSERT_EQ(symlink(files.path("target").c_str(), link.c_str()), 0);
    const std::string results[] = {link, "/dev/null"};
    for (const std::string& result : results) {
        RunResult run = runProgram(
            checker, {"checker", files.write("in", "0 0"), files.write("out", "0 0"), files.write("ans", "0"), result});
        EXPECT_EQ(run.exitCode, 0) << result;
        EXPECT_EQ(run.out, "") << result;
    }
    EXPECT_EQ(readFileIfAny(files.path("target")), resultFileReport(0, "ok", ""));
}

TEST(ResultFileTest, AFileThatCannotBeWrittenFailsTheCheck)
{
    Scratch files;
    // The two names fail at different moments: the first cannot be opened because its folder is
    // missing, while /dev/full opens and then refuses the data with a "no space" error. Both must
    // end in the same message, on the console, since the file cannot carry it.
    const std::string names[] = {files.path("no-such-folder/result"), "/dev/full"};
    for (const std::string& name : names) {
        RunResult run = runProgram(
            checker, {"checker", files.write("in", "0 0"), files.write("out", "0 0"), files.write("ans", "0"), name});
        EXPECT_EQ(run.exitCode, 5) << name;
        EXPECT_EQ(run.out, failureReport(bytes("Невозможно создать файл с результатом проверки "_cp) + name));
    }
    // Only the first name is looked at: /dev/full always exists, and reading it yields zero bytes
    // without end.
    EXPECT_FALSE(readFileIfAny(names[0]));
}

TEST(ResultFileTest, ALongNameIsUsedWholeAndCutOnlyInMessages)
{
    Scratch files;
    // The length is split between a folder of 200 bytes and a file name of 100, because common
    // file systems allow at most 255 bytes for one name. The whole path still exceeds 300 bytes,
    // so a path cut at 255 would lead to a different file and the read below would find nothing.
    std::string folder = files.path(std::string(200, 'd'));
    mkdir(folder.c_str(), 0755);
    std::string result = folder + "/" + std::string(100, 'r');
    RunResult run = runProgram(
        checker, {"checker", files.write("in", "0 0"), files.write("out", "0 0"), files.write("ans", "0"), result});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readFileIfAny(result), resultFileReport(0, "ok", ""));
}

} // namespace
