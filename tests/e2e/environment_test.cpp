// The checker as a judge host runs it, with the machine misbehaving: every
// file operation made to fail in turn (by strace's fault injection on the
// real binary), closed pipes, file-size limits, FIFOs and a result file that
// names a file being read. Each run ends in the right verdict or in a clear
// failure of the check, never in a signal or a verdict against the
// contestant for the machine's fault.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "tests/support/reports.h"
#include "tests/support/run.h"

namespace {

const std::string checker = CHECKER_BINARY;
const std::string strace = STRACE_BINARY;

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
const std::string notOptimal = wrongAnswerReport("Не оптимально - 1 м/ф вместо 0"_cp);

// Which file the injected fault hits.
enum class Target { Input, Output, LongOutput, Answer, Result, Console };

struct FaultRow {
    const char* what;
    Target target;
    const char* call; // strace's name of the system call, or class of calls
    const char* error;
    int when;          // the fault hits the when-th such call on the target; 0: every one
    bool toResultFile; // the fourth argument is given
    bool wrongAnswer;  // the jury's total is too small, so the verdict is 1
    int exitCode;
    std::string (*expected)(const Fixture&); // standard output
};

std::string pathOf(const Fixture& f, Target target)
{
    switch (target) {
    case Target::Input: return f.input;
    case Target::Output: return f.output;
    case Target::LongOutput: return f.longOutput;
    case Target::Answer: return f.answer;
    case Target::Result: return f.result;
    case Target::Console: break;
    }
    return "";
}

const FaultRow faultRows[] = {
    {"too many open files at the input", Target::Input, "openat", "EMFILE", 1, false, false, 5,
     [](const Fixture& f) { return failureReport(bytes("Ошибка открытия файла "_cp) + f.input); }},
    {"the system's file table full at the output", Target::Output, "openat", "ENFILE", 1, false, false, 5,
     [](const Fixture& f) { return failureReport(bytes("Ошибка открытия файла "_cp) + f.output); }},
    {"no memory to open the answer", Target::Answer, "openat", "ENOMEM", 1, false, false, 5,
     [](const Fixture& f) { return failureReport(bytes("Ошибка открытия файла "_cp) + f.answer); }},
    {"no permission for the output: not there", Target::Output, "openat", "EACCES", 1, false, false, 2,
     [](const Fixture& f) { return presentationErrorReport(bytes("Отсутствует файл "_cp) + f.output); }},
    {"no permission for the answer: read as empty", Target::Answer, "openat", "EACCES", 1, false, false, 5,
     [](const Fixture& f) { return failureReport("Неожиданный конец файла, ожидалось целое число"_cp, f.answer); }},
    {"the open's fstat of the output", Target::Output, "%fstat", "EIO", 1, false, false, 5,
     [](const Fixture& f) { return failureReport(bytes("Ошибка открытия файла "_cp) + f.output); }},
    {"the open's fstat of the input", Target::Input, "%fstat", "EIO", 1, false, false, 5,
     [](const Fixture& f) { return failureReport(bytes("Ошибка открытия файла "_cp) + f.input); }},
    {"the first block of the output", Target::Output, "read", "EIO", 1, false, false, 5,
     [](const Fixture&) { return failureReport("Ошибка чтения файла"_cp); }},
    {"the first block of the input", Target::Input, "read", "EIO", 1, false, false, 5,
     [](const Fixture& f) { return failureReport("Ошибка чтения файла"_cp, f.input); }},
    {"the first block of the answer", Target::Answer, "read", "EIO", 1, false, false, 5,
     [](const Fixture& f) { return failureReport("Ошибка чтения файла"_cp, f.answer); }},
    {"the output's end after a complete plan", Target::Output, "read", "EIO", 2, false, false, 5,
     [](const Fixture&) { return failureReport("Ошибка чтения файла"_cp); }},
    {"a later block of the output", Target::LongOutput, "read", "EIO", 2, false, false, 5,
     [](const Fixture&) { return failureReport("Ошибка чтения файла"_cp); }},
    {"creating the result file", Target::Result, "openat", "ENOSPC", 1, true, false, 5,
     [](const Fixture& f) {
         return failureReport(bytes("Невозможно создать файл с результатом проверки "_cp) + f.result);
     }},
    {"a full disk under the result file", Target::Result, "write", "ENOSPC", 1, true, false, 5,
     [](const Fixture& f) {
         return failureReport(bytes("Невозможно создать файл с результатом проверки "_cp) + f.result);
     }},
    {"the result file over its size limit", Target::Result, "write", "EFBIG", 1, true, false, 5,
     [](const Fixture& f) {
         return failureReport(bytes("Невозможно создать файл с результатом проверки "_cp) + f.result);
     }},
    {"closing the result file", Target::Result, "close", "EIO", 1, true, false, 5,
     [](const Fixture& f) {
         return failureReport(bytes("Невозможно создать файл с результатом проверки "_cp) + f.result);
     }},
    {"a full non-blocking console, once", Target::Console, "write", "EAGAIN", 1, false, true, 1,
     [](const Fixture&) { return notOptimal; }},
    {"a full non-blocking console, every other time", Target::Console, "write", "EAGAIN", -2, false, true, 1,
     [](const Fixture&) { return notOptimal; }},
    {"a closed console pipe", Target::Console, "write", "EPIPE", 0, false, true, 1,
     [](const Fixture&) { return std::string(); }},
    {"a console that cannot be written", Target::Console, "write", "EIO", 0, false, true, 1,
     [](const Fixture&) { return std::string(); }},
};

std::vector<std::string> straceArguments(const Fixture& f, const FaultRow& row)
{
    std::string when = row.when > 0 ? ":when=" + std::to_string(row.when) : row.when < 0 ? ":when=1+2" : "";
    std::vector<std::string> args = {"strace", "-qq",
                                     "-o",     "/dev/null",
                                     "-e",     std::string("trace=") + row.call,
                                     "-e",     std::string("inject=") + row.call + ":error=" + row.error + when};
    if (row.target != Target::Console)
        args.insert(args.end(), {"-P", pathOf(f, row.target)});
    const std::string& output = row.target == Target::LongOutput ? f.longOutput : f.output;
    args.insert(args.end(), {checker, f.input, output, row.wrongAnswer ? f.tooFewAnswer : f.answer});
    if (row.toResultFile)
        args.push_back(f.result);
    return args;
}

TEST(FaultInjectionTest, EveryFileOperationFailingInTurn)
{
    if (access(strace.c_str(), X_OK) != 0)
        GTEST_SKIP() << "strace is not installed";
    for (const FaultRow& row : faultRows) {
        SCOPED_TRACE(row.what);
        Fixture f;
        RunResult run = runProgram(strace, straceArguments(f, row));
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_EQ(run.out, row.expected(f));
    }
}

TEST(FaultInjectionTest, WithoutAFaultTheSameRunsGiveTheVerdict)
{
    Fixture f;
    EXPECT_EQ(runProgram(checker, {"checker", f.input, f.output, f.answer}).out, ok);
    EXPECT_EQ(runProgram(checker, {"checker", f.input, f.longOutput, f.answer}).out, ok);
    RunResult wrong = runProgram(checker, {"checker", f.input, f.output, f.tooFewAnswer});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.out, notOptimal);
}

// Standard output on a pipe whose reader has gone: the write fails, and the
// verdict's exit code is kept, on every kind of end.
TEST(EnvironmentTest, AClosedStdoutPipeKeepsTheExitCode)
{
    Fixture f;
    auto closedPipe = [] {
        int fds[2];
        if (pipe(fds) == 0) {
            close(fds[0]);
            dup2(fds[1], STDOUT_FILENO);
        }
    };
    const std::pair<std::vector<std::string>, int> runs[] = {
        {{"checker", f.input, f.output, f.tooFewAnswer}, 1},
        {{"checker", f.input, f.output, f.answer}, 0},
        {{"checker"}, 5},
        {{"checker", f.files.write("huge", "1 1073741824\r\n"), f.output, f.answer}, 215},
    };
    for (const auto& [args, exitCode] : runs)
        EXPECT_EQ(runProgram(checker, args, {}, closedPipe).exitCode, exitCode) << args.size() << " arguments";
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
    EXPECT_EQ(toFile.out, failureReport(bytes("Невозможно создать файл с результатом проверки "_cp) + f.result));

    std::string console = f.files.path("console");
    auto consoleInALimitedFile = [&] {
        dup2(open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        noFileGrowth();
    };
    RunResult run = runProgram(checker, {"checker", f.input, f.output, f.tooFewAnswer}, {}, consoleInALimitedFile);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(readFileIfAny(console), "");
}

TEST(EnvironmentTest, AResultFileNamingAFileBeingReadIsRefusedAndLeftWhole)
{
    Fixture f;
    std::string link = f.files.path("link-to-answer");
    ASSERT_EQ(::link(f.answer.c_str(), link.c_str()), 0);
    const std::string targets[] = {f.input, f.output, f.answer, link};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        std::string before = *readFileIfAny(target);
        RunResult run = runProgram(checker, {"checker", f.input, f.output, f.answer, target});
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(run.out, failureReport(bytes("Невозможно создать файл с результатом проверки "_cp) + target));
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
