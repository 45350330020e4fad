// The checker as a judge host runs it, with the machine misbehaving: every
// file operation made to fail in turn (by strace's fault injection on the
// real binary), closed pipes, file-size limits, FIFOs and a result file that
// names a file given to the check. Each run ends in the right verdict or in a
// clear failure of the check, never in a signal or a verdict against the
// contestant for the machine's fault.
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "harness/verdict.h"
#include "tests/support/reports.h"
#include "tests/support/run.h"
#include "textutil/shorttext.h"

namespace {

const std::string checker = CHECKER_BINARY;
const std::string strace = STRACE_BINARY;

bool haveStrace()
{
    return access(strace.c_str(), X_OK) == 0;
}

// One performer who sings: a plan with one microphone is right.
struct Fixture {
    Scratch files;
    std::string input = files.write("in", bytes("1 1\r\n+ 1 Л Д\r\n- 1 П\r\n"_cp));
    std::string output = files.write("out", "1 0\r\n1\r\n");
    std::string longOutput = files.write("long", "1 0\r\n1\r\n" + std::string(70000, ' '));
    std::string answer = files.write("ans", "1\r\n");
    std::string tooFewAnswer = files.write("few", "0\r\n"); // the same plan is then a wrong answer
    std::string result = files.path("result");
};

const std::string ok = okReport();
const ShortText notOptimal = "Не оптимально - 1 м/ф вместо 0"_cp;
const ShortText cannotCreate = "Невозможно создать файл с результатом проверки "_cp;
const ShortText cannotOpen = "Ошибка открытия файла "_cp;
const ShortText cannotRead = "Ошибка чтения файла"_cp;
const ShortText nothing{};

// Which file the injected fault hits, or which file a message names.
enum class Target { None, Input, Output, LongOutput, Answer, Result, Console };

std::string pathOf(const Fixture& f, Target target)
{
    switch (target) {
    case Target::Input: return f.input;
    case Target::Output: return f.output;
    case Target::LongOutput: return f.longOutput;
    case Target::Answer: return f.answer;
    case Target::Result: return f.result;
    case Target::None:
    case Target::Console: break;
    }
    return "";
}

struct FaultRow {
    const char* what;
    const char* call;  // strace's name of the system call, a list of them or a class
    const char* fault; // error=E... or retval=N
    int when;          // the fault hits the when-th such call on the target; 0: every one; -1: every other
    Target target;     // on the console the jury's total is too small, so the verdict is 1
    bool toResultFile;
    int exitCode;
    ShortText verdictText; // of the report on standard output; empty: nothing arrives
    ShortText message;
    Target named; // the file the message names: after it, or in parentheses after it
    bool inParentheses;
};

// The writes name both calls, write and writev: a report written in two
// calls would show its second part.
const FaultRow faultRows[] = {
    {"too many open files at the input", "openat", "error=EMFILE", 1, Target::Input, false, 5, failureText, cannotOpen,
     Target::Input, false},
    {"the system's file table full at the output", "openat", "error=ENFILE", 1, Target::Output, false, 5, failureText,
     cannotOpen, Target::Output, false},
    {"no memory to open the answer", "openat", "error=ENOMEM", 1, Target::Answer, false, 5, failureText, cannotOpen,
     Target::Answer, false},
    {"no permission for the output: not there", "openat", "error=EACCES", 1, Target::Output, false, 2,
     presentationErrorText, "Отсутствует файл "_cp, Target::Output, false},
    {"no permission for the answer: read as empty", "openat", "error=EACCES", 1, Target::Answer, false, 5, failureText,
     "Неожиданный конец файла, ожидалось целое число"_cp, Target::Answer, true},
    {"the first block of the output", "read", "error=EIO", 1, Target::Output, false, 5, failureText, cannotRead,
     Target::None, false},
    {"the first block of the input", "read", "error=EIO", 1, Target::Input, false, 5, failureText, cannotRead,
     Target::Input, true},
    {"the first block of the answer", "read", "error=EIO", 1, Target::Answer, false, 5, failureText, cannotRead,
     Target::Answer, true},
    {"the output's end after a complete plan", "read", "error=EIO", 2, Target::Output, false, 5, failureText,
     cannotRead, Target::None, false},
    {"a later block of the output", "read", "error=EIO", 2, Target::LongOutput, false, 5, failureText, cannotRead,
     Target::None, false},
    {"creating the result file", "openat", "error=ENOSPC", 1, Target::Result, true, 5, failureText, cannotCreate,
     Target::Result, false},
    {"a full disk under the result file", "write,writev", "error=ENOSPC", 1, Target::Result, true, 5, failureText,
     cannotCreate, Target::Result, false},
    {"the result file over its size limit", "write,writev", "error=EFBIG", 1, Target::Result, true, 5, failureText,
     cannotCreate, Target::Result, false},
    {"closing the result file", "close", "error=EIO", 1, Target::Result, true, 5, failureText, cannotCreate,
     Target::Result, false},
    {"a full non-blocking console, once", "write,writev", "error=EAGAIN", 1, Target::Console, false, 1, wrongAnswerText,
     notOptimal, Target::None, false},
    {"a full non-blocking console, every other time", "write,writev", "error=EAGAIN", -1, Target::Console, false, 1,
     wrongAnswerText, notOptimal, Target::None, false},
    {"the console's first write: the whole report is lost", "write,writev", "error=EIO", 1, Target::Console, false, 1,
     nothing, nothing, Target::None, false},
    {"a console write that takes nothing: the report is lost, not retried for ever", "write,writev", "retval=0", 1,
     Target::Console, false, 1, nothing, nothing, Target::None, false},
    {"a closed console pipe", "write,writev", "error=EPIPE", 0, Target::Console, false, 1, nothing, nothing,
     Target::None, false},
    {"a console that cannot be written", "write,writev", "error=EIO", 0, Target::Console, false, 1, nothing, nothing,
     Target::None, false},
};

std::string expectedOutput(const Fixture& f, const FaultRow& row)
{
    if (row.verdictText.empty())
        return "";
    std::string comment = bytes(row.message);
    if (row.named != Target::None)
        comment += row.inParentheses ? " (" + pathOf(f, row.named) + ")" : pathOf(f, row.named);
    return consoleReport(row.verdictText, comment);
}

// strace's options that make a call fail, before the program and its arguments.
std::vector<std::string> injection(const char* call, const char* fault, int when, const std::string& path)
{
    std::string at = when > 0 ? ":when=" + std::to_string(when) : when < 0 ? ":when=1+2" : "";
    std::vector<std::string> args = {"strace", "-qq",
                                     "-o",     "/dev/null",
                                     "-e",     std::string("trace=") + call,
                                     "-e",     std::string("inject=") + call + ":" + fault + at};
    if (!path.empty())
        args.insert(args.end(), {"-P", path});
    return args;
}

std::vector<std::string> straceArguments(const Fixture& f, const FaultRow& row)
{
    std::vector<std::string> args = injection(row.call, row.fault, row.when, pathOf(f, row.target));
    const std::string& output = row.target == Target::LongOutput ? f.longOutput : f.output;
    args.insert(args.end(), {checker, f.input, output, row.target == Target::Console ? f.tooFewAnswer : f.answer});
    if (row.toResultFile)
        args.push_back(f.result);
    return args;
}

TEST(FaultInjectionTest, EveryFileOperationFailingInTurn)
{
    if (!haveStrace())
        GTEST_SKIP() << "strace is not installed";
    for (const FaultRow& row : faultRows) {
        SCOPED_TRACE(row.what);
        Fixture f;
        RunResult run = runProgram(strace, straceArguments(f, row));
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_EQ(run.out, expectedOutput(f, row));
    }
}

TEST(FaultInjectionTest, WithoutAFaultTheSameRunsGiveTheVerdict)
{
    Fixture f;
    EXPECT_EQ(runProgram(checker, {"checker", f.input, f.output, f.answer}).out, ok);
    EXPECT_EQ(runProgram(checker, {"checker", f.input, f.longOutput, f.answer}).out, ok);
    RunResult wrong = runProgram(checker, {"checker", f.input, f.output, f.tooFewAnswer});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.out, wrongAnswerReport(notOptimal));
    RunResult toFile = runProgram(checker, {"checker", f.input, f.output, f.answer, f.result});
    EXPECT_EQ(toFile.exitCode, 0);
    EXPECT_EQ(readFileIfAny(f.result), resultFileReport(0, "ok", ""));
}

// An existing result file is compared with the three files before it is
// emptied: with each open one by its descriptor, with a missing one by name.
// When a comparison cannot be made, the result file is refused and left
// whole.
TEST(FaultInjectionTest, AComparisonThatCannotBeMadeRefusesTheResultFile)
{
    if (!haveStrace())
        GTEST_SKIP() << "strace is not installed";
    struct Row {
        const char* what;
        Target target;
        int when; // of the target's stat calls: an open makes none
        const char* fault;
        bool outputMissing; // the answer is then never opened, and compared by name
    };
    const Row rows[] = {
        {"the input's descriptor", Target::Input, 1, "error=EIO", false},
        {"the output's descriptor", Target::Output, 1, "error=EIO", false},
        {"the answer's descriptor", Target::Answer, 1, "error=EIO", false},
        {"the result's own descriptor", Target::Result, 1, "error=EIO", false},
        {"the answer's name", Target::Answer, 1, "error=EIO", true},
        {"an open file that fstat cannot find is still there", Target::Input, 1, "error=ENOENT", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Fixture f;
        f.files.write("result", "earlier");
        std::string output = row.outputMissing ? f.files.path("missing") : f.output;
        std::vector<std::string> args = injection("%%stat", row.fault, row.when, pathOf(f, row.target));
        args.insert(args.end(), {checker, f.input, output, f.answer, f.result});
        RunResult run = runProgram(strace, args);
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(run.out, failureReport(bytes(cannotCreate) + f.result));
        EXPECT_EQ(readFileIfAny(f.result), "earlier");
    }
}

// One system call carries the whole report, on a pipe, in a file and on a
// terminal, where a failure's report has the most pieces.
TEST(ConsoleTest, TheReportIsOneWrite)
{
    if (!haveStrace())
        GTEST_SKIP() << "strace is not installed";
    Fixture f;
    std::string trace = f.files.path("trace");
    std::vector<std::string> args = {"strace", "-qq", "-o", trace, "-e", "trace=write,writev", checker};
    auto writesOnStandardOutput = [&] {
        std::istringstream lines(readFileIfAny(trace).value_or(""));
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            count += line.rfind("write(1,", 0) == 0 || line.rfind("writev(1,", 0) == 0;
        return count;
    };
    std::vector<std::string> wrongAnswer = args;
    wrongAnswer.insert(wrongAnswer.end(), {f.input, f.output, f.tooFewAnswer});
    EXPECT_EQ(runProgram(strace, wrongAnswer).out, wrongAnswerReport(notOptimal));
    EXPECT_EQ(writesOnStandardOutput(), 1) << "on a pipe";

    std::string console = f.files.path("console");
    runProgram(strace, wrongAnswer, {}, [&] { standardOutputInto(console); });
    EXPECT_EQ(readFileIfAny(console), wrongAnswerReport(notOptimal));
    EXPECT_EQ(writesOnStandardOutput(), 1) << "in a file";

    RunResult failure = runOnTerminal(strace, args, {"TERM=xterm", "LANG=C.UTF-8"});
    EXPECT_EQ(failure.exitCode, 5);
    EXPECT_NE(failure.out.find('\a'), std::string::npos);
    EXPECT_EQ(writesOnStandardOutput(), 1) << "on a terminal";
}

// Standard output on a pipe whose reader has gone: the write fails, and the
// verdict's exit code is kept, on every kind of end.
TEST(EnvironmentTest, AClosedStdoutPipeKeepsTheExitCode)
{
    Fixture f;
    const std::pair<std::vector<std::string>, int> runs[] = {
        {{"checker", f.input, f.output, f.tooFewAnswer}, 1},
        {{"checker", f.input, f.output, f.answer}, 0},
        {{"checker"}, 5},
        {{"checker", f.files.write("huge", "1 1073741824\r\n"), f.output, f.answer}, 215},
    };
    for (const auto& [args, exitCode] : runs)
        EXPECT_EQ(runProgram(checker, args, {}, standardOutputOnAClosedPipe).exitCode, exitCode)
            << args.size() << " arguments";
}

// A result file that cannot be written holds no part of a report: one the
// run made is removed, an existing one is left with its bytes where the
// report would not fit (past the file-size limit, no room on the disk, a
// reservation refused), and emptied when a write fails once begun. What
// fits is written, over an existing file's bytes and cut to the report.
TEST(EnvironmentTest, AResultFileThatCannotBeWrittenHoldsNoPartOfAReport)
{
    const std::string report = resultFileReport(0, "ok", "");
    struct Row {
        const char* what;
        std::optional<std::string> earlier; // the result file before the run
        std::vector<std::string> fault;     // strace's options, when the fault is injected
        rlim_t sizeLimit;                   // RLIM_INFINITY for none
        bool filledDisk;
        int exitCode;
        std::optional<std::string> after;
    };
    const Row rows[] = {
        {"a new file past the size limit", std::nullopt, {}, 0, false, 5, std::nullopt},
        {"a new file on a full disk", std::nullopt, {}, RLIM_INFINITY, true, 5, std::nullopt},
        {"a new file whose write fails",
         std::nullopt,
         {"write,writev", "error=EIO"},
         RLIM_INFINITY,
         false,
         5,
         std::nullopt},
        {"an existing file past the size limit", "earlier", {}, 10, false, 5, "earlier"},
        {"an existing empty file on a full disk", "", {}, RLIM_INFINITY, true, 5, ""},
        {"an existing file whose room is refused",
         "earlier",
         {"fallocate", "error=ENOSPC"},
         RLIM_INFINITY,
         false,
         5,
         "earlier"},
        {"an existing file whose write fails", "earlier", {"write,writev", "error=EIO"}, RLIM_INFINITY, false, 5, ""},
        {"an existing file that cannot be cut to the report",
         "earlier" + std::string(500, '.'),
         {"ftruncate", "error=EIO"},
         RLIM_INFINITY,
         false,
         5,
         ""},
        {"an existing file on a full disk with room in its own blocks", "earlier", {}, RLIM_INFINITY, true, 0, report},
        {"an existing longer file", std::string(500, '.'), {}, RLIM_INFINITY, false, 0, report},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (!row.fault.empty() && !haveStrace())
            continue;
        Fixture f;
        const std::string disk = f.files.path("disk"), result = disk + "/result";
        mkdir(disk.c_str(), 0755);
        std::vector<std::string> call = {checker, f.input, f.output, f.answer, result};
        if (!row.fault.empty()) {
            std::vector<std::string> traced =
                injection(row.fault[0].c_str(), row.fault[1].c_str(), 1, row.fault[0] == "fallocate" ? "" : result);
            call.insert(call.begin(), traced.begin(), traced.end());
            call[0] = strace;
        }
        // The run, then what the folder holds, from inside the filled disk's namespace.
        std::vector<std::string> argv = {"sh", "-c",
                                         "\"$@\" >/dev/null; echo \"exit $?\"; /bin/ls \"$0\"; "
                                         "/bin/cat \"$0/result\" 2>/dev/null",
                                         disk};
        argv.insert(argv.end(), call.begin(), call.end());
        std::vector<std::pair<std::string, std::string>> before;
        if (row.earlier)
            before.push_back({"result", *row.earlier});
        std::function<void()> inChild;
        if (row.filledDisk) {
            inChild = onAFilledDisk(disk, before);
        } else {
            for (const auto& [name, bytes] : before)
                f.files.write("disk/" + name, bytes);
            f.files.write("disk/fill", "");
            const rlim_t limit = row.sizeLimit;
            inChild = [limit] {
                const rlimit size = {limit, limit};
                setrlimit(RLIMIT_FSIZE, &size);
            };
        }
        RunResult run = runProgram("/bin/sh", argv, {}, inChild);
        if (run.exitCode == noNamespace)
            GTEST_SKIP() << "no file system of its own can be mounted here";
        std::string expected = "exit " + std::to_string(row.exitCode) + "\nfill\n";
        if (row.after)
            expected += "result\n" + *row.after;
        EXPECT_EQ(run.out, expected);
    }
}

TEST(EnvironmentTest, AFileSizeLimitFailsTheResultFileButNotTheConsole)
{
    Fixture f;
    auto noFileGrowth = [] {
        struct rlimit none = {0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
    };
    RunResult toFile = runProgram(checker, {"checker", f.input, f.output, f.answer, f.result}, {}, noFileGrowth);
    EXPECT_EQ(toFile.exitCode, 5);
    EXPECT_EQ(toFile.out, failureReport(bytes(cannotCreate) + f.result));

    std::string console = f.files.path("console");
    auto consoleInALimitedFile = [&] {
        standardOutputInto(console);
        noFileGrowth();
    };
    RunResult run = runProgram(checker, {"checker", f.input, f.output, f.tooFewAnswer}, {}, consoleInALimitedFile);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(readFileIfAny(console), "");
}

// The result file must never overwrite a file given to the check, whichever
// of them are open when the run ends: an output that is missing, a directory
// or unreadable ends the run before the answer is opened, and an unreadable
// input is read as empty, never open. A name that reaches no file is no file
// the result could be: a result in the place of the missing output receives
// the report.
enum class OutputIs { Missing, ADirectory, Unreadable };

struct SameFileRow {
    OutputIs output;
    bool inputUnreadable;
    const char* result; // a name in the folder of the three files
    bool written;       // else refused: the failure, and the file left as it was
};

const SameFileRow sameFileRows[] = {
    {OutputIs::Missing, false, "in", false},
    {OutputIs::Missing, false, "ans", false},
    {OutputIs::Missing, false, "hard-link-to-ans", false},
    {OutputIs::Missing, false, "symbolic-link-to-in", false},
    {OutputIs::Missing, false, "out", true},
    {OutputIs::ADirectory, false, "in", false},
    {OutputIs::ADirectory, false, "ans", false},
    {OutputIs::ADirectory, false, "out", false},
    {OutputIs::ADirectory, false, "symbolic-link-to-out", false},
    {OutputIs::Unreadable, false, "in", false},
    {OutputIs::Unreadable, false, "hard-link-to-ans", false},
    {OutputIs::Unreadable, false, "out", false},
    {OutputIs::Unreadable, false, "symbolic-link-to-out", false},
    {OutputIs::Missing, false, "earlier-result", true},
    {OutputIs::ADirectory, false, "earlier-result", true},
    {OutputIs::Unreadable, false, "earlier-result", true},
    {OutputIs::Missing, true, "in", false},
    {OutputIs::Missing, true, "symbolic-link-to-in", false},
    {OutputIs::Missing, true, "out", true},
};

// The checker runs as a user without the power to read every file, so that
// a file without read permission is unreadable to it; the folder and the
// files may be written by anyone, so that a refusal is the checker's own.
void asAnOrdinaryUser()
{
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
        _exit(126);
}

struct SameFileFolder {
    Scratch files;
    std::string in = files.write("in", bytes("1 1\r\n+ 1 Л Д\r\n- 1 П\r\n"_cp));
    std::string ans = files.write("ans", "1\r\n");
    std::string out = files.path("out");

    SameFileFolder(OutputIs output, bool inputUnreadable)
    {
        chmod(files.path("").c_str(), 0777);
        if (output == OutputIs::ADirectory)
            mkdir(out.c_str(), 0777);
        if (output == OutputIs::Unreadable)
            files.write("out", "1 0\r\n1\r\n");
        chmod(in.c_str(), inputUnreadable ? 0222 : 0666);
        chmod(ans.c_str(), 0666);
        chmod(out.c_str(), output == OutputIs::Unreadable ? 0222 : 0777);
        chmod(files.write("earlier-result", "earlier").c_str(), 0666);
        link(ans.c_str(), files.path("hard-link-to-ans").c_str());
        symlink(in.c_str(), files.path("symbolic-link-to-in").c_str());
        symlink(out.c_str(), files.path("symbolic-link-to-out").c_str());
    }
};

TEST(SameFileTest, AResultFileNamingAFileOfTheCheckIsRefusedWhicheverAreOpen)
{
    for (const SameFileRow& row : sameFileRows) {
        const char* const outputs[] = {"missing", "a directory", "unreadable"};
        SCOPED_TRACE(std::string(row.result) + " as the result, the output " + outputs[static_cast<int>(row.output)] +
                     (row.inputUnreadable ? ", the input unreadable" : ""));
        SameFileFolder folder(row.output, row.inputUnreadable);
        std::string result = folder.files.path(row.result);
        std::optional<std::string> before = readFileIfAny(result);
        RunResult run =
            runProgram(checker, {"checker", folder.in, folder.out, folder.ans, result}, {}, asAnOrdinaryUser);
        if (row.written) {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(readFileIfAny(result),
                      resultFileReport(2, presentationErrorText, bytes("Отсутствует файл "_cp) + folder.out));
            continue;
        }
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(run.out, failureReport(bytes(cannotCreate) + result));
        EXPECT_EQ(readFileIfAny(result), before);
        EXPECT_EQ(readFileIfAny(folder.in), bytes("1 1\r\n+ 1 Л Д\r\n- 1 П\r\n"_cp));
        EXPECT_EQ(readFileIfAny(folder.ans), "1\r\n");
    }
}

// An output name that reaches no file leaves the output missing, and names
// no file the result could be: an existing result file receives the report.
// A folder that may not be searched hides whether its file is the result.
TEST(SameFileTest, AnOutputNameThatReachesNoFile)
{
    struct Row {
        const char* what;
        std::string (*outputIn)(const Scratch& files);
        bool written;
    };
    const Row rows[] = {
        {"a file as a folder", [](const Scratch& files) { return files.path("in") + "/out"; }, true},
        {"a loop of links",
         [](const Scratch& files) {
             symlink("loop", files.path("loop").c_str());
             return files.path("loop");
         },
         true},
        {"a name longer than a folder takes", [](const Scratch& files) { return files.path(std::string(300, 'n')); },
         true},
        {"a folder that may not be searched",
         [](const Scratch& files) {
             mkdir(files.path("locked").c_str(), 0);
             return files.path("locked") + "/out";
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SameFileFolder folder(OutputIs::Missing, false);
        const std::string output = row.outputIn(folder.files), result = folder.files.path("earlier-result");
        RunResult run = runProgram(checker, {"checker", folder.in, output, folder.ans, result}, {}, asAnOrdinaryUser);
        const std::string missing = bytes("Отсутствует файл "_cp) + output;
        EXPECT_EQ(run.exitCode, row.written ? 0 : 5);
        EXPECT_EQ(run.out, row.written ? "" : failureReport(bytes(cannotCreate) + result));
        EXPECT_EQ(readFileIfAny(result),
                  row.written ? resultFileReport(2, presentationErrorText, missing.substr(0, 255)) : "earlier");
    }
}

// The same with every file open: the answer, the input and the output, by
// name and through links.
TEST(SameFileTest, AResultFileNamingAnOpenFileIsRefusedAndLeftWhole)
{
    Fixture f;
    std::string hardLink = f.files.path("hard-link-to-answer");
    std::string symbolicLink = f.files.path("symbolic-link-to-output");
    ASSERT_EQ(link(f.answer.c_str(), hardLink.c_str()), 0);
    ASSERT_EQ(symlink(f.output.c_str(), symbolicLink.c_str()), 0);
    const std::string targets[] = {f.input, f.output, f.answer, hardLink, symbolicLink};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        std::string before = *readFileIfAny(target);
        RunResult run = runProgram(checker, {"checker", f.input, f.output, f.answer, target});
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(run.out, failureReport(bytes(cannotCreate) + target));
        EXPECT_EQ(readFileIfAny(target), before);
    }
}

// The writer opens, writes the plan and goes at once: a second open of the
// FIFO by name would wait for a writer that never comes.
TEST(EnvironmentTest, AFifoAsTheOutputIsReadOnce)
{
    Fixture f;
    std::string fifo = f.files.path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (int round = 0; round < 20; round++) {
        std::thread writer([&] {
            int fd = open(fifo.c_str(), O_WRONLY);
            if (fd >= 0) {
                ssize_t ignored = write(fd, "1 0\r\n1\r\n", 8);
                (void)ignored;
                close(fd);
            }
        });
        RunResult run = runProgram(checker, {"checker", f.input, fifo, f.answer});
        int unblock = open(fifo.c_str(), O_RDONLY | O_NONBLOCK); // a writer still waiting goes on
        writer.join();
        close(unblock);
        ASSERT_EQ(run.exitCode, 0) << "round " << round;
        ASSERT_EQ(run.out, ok);
    }
}

} // namespace
