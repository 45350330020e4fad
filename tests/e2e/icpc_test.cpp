// The adapters for ICPC-style judges: the output validator with the
// contestant's output on standard input, and the input validator.
#include <algorithm>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/e2e/jurytools.h"
#include "tests/support/run.h"
#include "textutil/shorttext.h"

namespace {

// The whole of judgemessage.txt for examples/shortage, not a part of it: the verdict's line, then
// the comment's line. The tests compare it for equality, so a changed wording or a missing last
// newline fails them.
const std::string shortageMessage = "WA Неверный ответ\nСправа недостаток м/ф в момент 2\n";

struct AdapterCase {
    const char* example;
    int exitCode;
    std::string judgeMessage; // UTF-8
};

// The adapter on an example, with the judge's arguments after the three.
RunResult validate(const std::string& example, const std::string& feedback, const StandardInput& output,
                   const std::function<void()>& inChild = {}, const std::vector<std::string>& judges = {"--pictures"})
{
    const std::string dir = examples + "/" + example;
    std::vector<std::string> arguments = {dir + "/input.txt", dir + "/answer.txt", feedback};
    arguments.insert(arguments.end(), judges.begin(), judges.end());
    return runTool("icpc-validator", arguments, output, inChild);
}

const std::string betterThanTheJury =
    "the plan needs 1 microphones, fewer than the jury's answer of 2: the answer file is wrong";

// The output validator of ICPC-style judges: the checker's verdicts as 42 and
// 43, and the verdict and comment in UTF-8 in the feedback folder; a plan
// better than the jury's a judging error, which the judge shows its jury.
// The picture is drawn only when the judge's arguments ask for it, wherever
// they ask.
TEST(IcpcValidatorTest, ExamplesEndInTheJudgesExitCodesWithTheirMessage)
{
    const AdapterCase cases[] = {
        {"ok", 42, "ok\n\n"},
        {"better", 1, "judging error: " + betterThanTheJury + "\nok\nРешение лучше чем у жюри: 1 м/ф вместо 2\n"},
        {"shortage", 43, shortageMessage},
        {"singer", 43, "WA Неверный ответ\nПоющий исполнитель вышел без м/ф\n"},
        {"too-many", 43, "WA Неверный ответ\nНе оптимально - 2 м/ф вместо 1\n"},
        {"format", 43, "PE Неверный формат вывода\nВместо \"1,\" ожидалось целое число\n"},
    };
    for (const AdapterCase& c : cases) {
        for (const std::vector<std::string>& judges :
             {std::vector<std::string>{"extra"}, {"extra", "--pictures"}, {"--pictures", "extra"}}) {
            SCOPED_TRACE(c.example + testing::PrintToString(judges));
            Scratch feedback;
            RunResult run = validate(c.example, feedback.path(""),
                                     StandardInput::fromFile(examples + "/" + c.example + "/output.txt"), {}, judges);
            EXPECT_EQ(run.exitCode, c.exitCode);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, c.exitCode == 1 ? "icpc-validator: " + betterThanTheJury + "\n" : "");
            EXPECT_EQ(readFileIfAny(feedback.path("judgemessage.txt")), c.judgeMessage);
            // The picture beside it, with the failing moment marked when there is one.
            const bool drawn = std::find(judges.begin(), judges.end(), "--pictures") != judges.end();
            std::string picture = readFileIfAny(feedback.path("plan.svg")).value_or("");
            EXPECT_EQ(picture.rfind("<?xml", 0), drawn ? 0u : std::string::npos);
            EXPECT_EQ(picture.find("class=\"failure-moment\"") != std::string::npos,
                      drawn && (std::string(c.example) == "shortage" || std::string(c.example) == "singer"));
        }
    }
}

// For the child: standard input a pipe set non-blocking, as a judge may hand
// it over, whose writer sends the bytes in two halves a while apart and
// keeps it open a while after: a read finds it empty before its end.
std::function<void()> onANonBlockingPipe(const std::string& bytes)
{
    return [bytes] {
        int ends[2];
        if (pipe(ends) != 0)
            _exit(noNamespace);
        if (fork() == 0) {
            close(ends[0]);
            const size_t half = bytes.size() / 2;
            bool written = write(ends[1], bytes.data(), half) == ssize_t(half);
            usleep(100'000);
            written = written && write(ends[1], bytes.data() + half, bytes.size() - half) > 0;
            usleep(100'000);
            _exit(written ? 0 : 1);
        }
        close(ends[1]);
        dup2(ends[0], STDIN_FILENO);
        fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    };
}

// Standard input is read once, as it comes, whatever it is, a non-blocking
// pipe waited on: the picture takes what it needs from that one reading.
TEST(IcpcValidatorTest, AnyStandardInputIsReadOnce)
{
    Scratch files;
    const std::string output = readFileIfAny(examples + "/shortage/output.txt").value_or("");
    const std::string fifo = files.path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::thread writer([&] {
        int fd = open(fifo.c_str(), O_WRONLY);
        if (fd >= 0 && write(fd, output.data(), output.size()) == ssize_t(output.size()))
            close(fd);
    });
    const struct {
        const char* what;
        StandardInput input;
        std::function<void()> inChild;
    } rows[] = {
        {"a file", StandardInput::fromFile(examples + "/shortage/output.txt"), {}},
        {"a pipe", StandardInput::onPipe(output), {}},
        {"a FIFO", StandardInput{StandardInput::None, ""}, [&] { dup2(open(fifo.c_str(), O_RDONLY), STDIN_FILENO); }},
        {"a non-blocking pipe", StandardInput{StandardInput::None, ""}, onANonBlockingPipe(output)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Scratch feedback;
        RunResult run = validate("shortage", feedback.path(""), row.input, row.inChild);
        EXPECT_EQ(run.exitCode, 43);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readFileIfAny(feedback.path("judgemessage.txt")), shortageMessage);
        EXPECT_NE(readFileIfAny(feedback.path("plan.svg")).value_or("").find("class=\"failure-moment\""),
                  std::string::npos);
    }
    writer.join();
}

TEST(IcpcValidatorTest, NeedsNoProc)
{
#ifdef UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "a sanitized tool needs /proc for its stack and its leak check";
#endif
    const struct {
        const char* example;
        StandardInput input;
        int exitCode;
    } rows[] = {
        {"ok", StandardInput::fromFile(examples + "/ok/output.txt"), 42},
        {"shortage", StandardInput::onPipe(readFileIfAny(examples + "/shortage/output.txt").value_or("")), 43},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.example);
        Scratch feedback;
        RunResult run = validate(row.example, feedback.path(""), row.input, [] { hideProc(); });
        if (run.exitCode == noNamespace)
            GTEST_SKIP() << "no mount namespace without /proc can be made here";
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        EXPECT_TRUE(readFileIfAny(feedback.path("plan.svg")).has_value());
    }
}

// A right plan, then a gigabyte of blanks through a pipe, fed by a process of
// its own: read as it comes, in bounded memory, and written nowhere.
TEST(IcpcValidatorTest, AGigabyteOfBlanksOnAPipeIsReadInBoundedMemory)
{
#ifdef UNDER_ADDRESS_SANITIZER
    const size_t blocks = 1024; // 64 MiB: the sanitizer's reading is slower
#else
    // 16384 blocks of 65536 bytes are 1073741824 bytes, 1 GiB.
    const size_t blocks = 16 * 1024;
#endif
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t feeder = fork();
    if (feeder == 0) {
        // With a read end of its own left open, the feeder would never learn that the validator is
        // gone: its writes would block on a full pipe instead of failing.
        close(ends[0]);
        const std::string plan = readFileIfAny(examples + "/ok/output.txt").value_or("");
        const std::string blanks(64 * 1024, ' ');
        bool written = write(ends[1], plan.data(), plan.size()) == ssize_t(plan.size());
        for (size_t i = 0; written && i < blocks; i++)
            for (size_t done = 0; written && done < blanks.size();) {
                // A write to a pipe may take fewer bytes than it is given, so `done` moves on by
                // what was taken. An error makes `written` false, which ends both loops.
                ssize_t n = write(ends[1], blanks.data() + done, blanks.size() - done);
                written = n > 0;
                done += written ? size_t(n) : 0;
            }
        // _exit, since this is a forked copy of the test program: a plain exit would run its exit
        // handlers and flush its buffered output a second time.
        _exit(written ? 0 : 1);
    }
    // The parent must give up its write end before the validator starts. The pipe ends only when
    // its last writer closes it, so with this one open the validator would wait for more input for
    // ever.
    close(ends[1]);
    auto limits = [&] {
        dup2(ends[0], STDIN_FILENO);
        // In bytes, soft limit and hard limit: 1 MiB. A validator that copied its input to a file
        // would run into it long before the last blank.
        struct rlimit fileSize = {1024 * 1024, 1024 * 1024}; // ulimit -f 1024
        setrlimit(RLIMIT_FSIZE, &fileSize);
#ifndef UNDER_ADDRESS_SANITIZER
        // 64 << 20 is 67108864 bytes, a sixteenth of what comes through the pipe, so an input held
        // in memory as a whole cannot fit. The sanitizer reserves far more address space than this
        // for its shadow memory, hence no such limit there.
        struct rlimit memory = {64 << 20, 64 << 20};
        setrlimit(RLIMIT_AS, &memory);
#endif
    };
    Scratch feedback;
    RunResult run = validate("ok", feedback.path(""), {}, limits);
    // This comes before waitpid: if the validator stopped reading early, the feeder may be blocked
    // on a full pipe, and only the closing of the last read end makes its write fail and lets it
    // end.
    close(ends[0]);
    int status = 0;
    waitpid(feeder, &status, 0);
    EXPECT_EQ(run.exitCode, 42) << run.err;
    EXPECT_EQ(readFileIfAny(feedback.path("judgemessage.txt")), "ok\n\n");
    // Exit code 0 also shows that the validator read on after the plan: had it stopped there, the
    // feeder's writes would have failed. Only what fits in the pipe's buffer could go unread
    // unnoticed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the feeder wrote every byte";
}

// The host's faults, and the jury's, are never the contestant's verdict:
// exit 1 with one line on standard error.
TEST(IcpcValidatorTest, HostFaultsAreNoVerdict)
{
    Scratch files;
    const std::string dir = examples + "/ok";
    const std::string input = dir + "/input.txt", answer = dir + "/answer.txt", output = dir + "/output.txt";
    const std::string folder = files.path("feedback");
    mkdir(folder.c_str(), 0755);
    const std::string strangeTest =
        files.write("strange", "1 1\r\n+ 1001 " + bytes("Л Н"_cp) + "\r\n- 1001 " + bytes("Л"_cp) + "\r\n");
    const std::string none = files.path("none");
    const auto onStandardInput = [](std::string path, int flags) {
        return [path, flags] { dup2(open(path.c_str(), flags), STDIN_FILENO); };
    };
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::function<void()> inChild;
        std::string stderrText;
    } rows[] = {
        {"a closed standard input",
         {input, answer, folder},
         [] { close(STDIN_FILENO); },
         "icpc-validator: the output on standard input cannot be read: Bad file descriptor\n"},
        {"a directory on standard input",
         {input, answer, folder},
         onStandardInput(folder, O_RDONLY | O_DIRECTORY),
         "icpc-validator: the output on standard input cannot be read: Is a directory\n"},
        {"a read error on standard input",
         {input, answer, folder},
         onStandardInput(output, O_WRONLY),
         "icpc-validator: the check failed: Ошибка чтения файла\n"},
        {"no input file",
         {none, answer, folder},
         onStandardInput(output, O_RDONLY),
         "icpc-validator: " + none + ": cannot be read: No such file or directory\n"},
        {"no answer file",
         {input, none, folder},
         onStandardInput(output, O_RDONLY),
         "icpc-validator: " + none + ": cannot be read: No such file or directory\n"},
        {"a directory as the answer file",
         {input, folder, folder},
         onStandardInput(output, O_RDONLY),
         "icpc-validator: " + folder + ": cannot be read: Is a directory\n"},
        {"no feedback folder",
         {input, answer, none},
         onStandardInput(output, O_RDONLY),
         "icpc-validator: " + none + ": not a folder that can be written: No such file or directory\n"},
        {"a feedback folder that is a file",
         {input, answer, answer},
         onStandardInput(output, O_RDONLY),
         "icpc-validator: " + answer + ": not a folder that can be written: Not a directory\n"},
        {"a run-time stop",
         {strangeTest, answer, folder},
         onStandardInput(output, O_RDONLY),
         "icpc-validator: the check failed: Runtime error 201 at hasMicrophone[performer].\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RunResult run = runTool("icpc-validator", row.arguments, {}, row.inChild);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, row.stderrText);
    }
}

// `said` is compared whole after 42 or 43, but only as the beginning of standard error after 1.
struct AnswerCase {
    const char* what;
    std::string answer;
    int exitCode;
    std::string said; // judgemessage.txt after 42 or 43, standard error after 1
};

// The answer file holds the jury's total alone, one number as the checker
// reads it, or a reference plan, whose starting counts make the total once
// it passes the test itself. Against the output of examples/ok, 1 and 0.
TEST(IcpcValidatorTest, TheAnswerIsATotalOrAReferencePlan)
{
    const std::string notPassing = "icpc-validator: the answer file holds a plan that does not pass the test: ";
    const std::string better = "icpc-validator: the plan needs 1 microphones, fewer than the jury's answer of 2: the "
                               "answer file is wrong\n";
    const AnswerCase cases[] = {
        {"a total", "1\r\n", 42, "ok\n\n"},
        {"a total before a byte 26", " 1 \x1A 5 6", 42, "ok\n\n"},
        {"a total and a word", "1 x\r\n", 42, "ok\n\n"},
        {"a total and a token longer than the checker reads", "1 " + std::string(256, '1'), 42, "ok\n\n"},
        {"a total and a number past 32 bits", "1 2147483648", 42, "ok\n\n"},
        {"a total in hexadecimal and words", "$1 microphone", 42, "ok\n\n"},
        {"a higher total", "2", 1, better},
        {"a lower total", "0", 43, "WA Неверный ответ\nНе оптимально - 1 м/ф вместо 0\n"},
        {"the same plan", "1 0\r\n1 0 1\r\n", 42, "ok\n\n"},
        {"the same plan, its numbers in every form", "$1\t-0\n+1 00 0001", 42, "ok\n\n"},
        {"a plan with more", "1 1\r\n1 0 1\r\n", 1, better},
        {"a plan in the other wing", "0 1\r\n1 0 1\r\n", 1,
         notPassing + "WA Неверный ответ: Слева недостаток м/ф в момент 1\n"},
        {"a plan with a silent singer", "1 0\r\n1 0 0\r\n", 1,
         notPassing + "WA Неверный ответ: Поющий исполнитель вышел без м/ф\n"},
        {"a malformed plan", "1 0\r\n1, 0, 1\r\n", 1,
         notPassing + "PE Неверный формат вывода: Вместо \"1,\" ожидалось целое число\n"},
        {"a plan cut short", "1 0\r\n1 0\r\n", 1,
         notPassing + "PE Неверный формат вывода: Неожиданный конец файла, ожидалось целое число\n"},
        {"a plan with more after it", "1 0\r\n1 0 1 1\r\n", 1,
         notPassing + "PE Неверный формат вывода: Лишняя информация в выходном файле\n"},
        {"two numbers with a word between: a plan", "1 x 0\r\n", 1,
         notPassing + "PE Неверный формат вывода: Вместо \"x\" ожидалось целое число\n"},
        {"a total past 32 bits", "2147483647 1\r\n1 0 1\r\n", 1,
         "icpc-validator: the answer file holds a plan whose total 2147483648 is no 32-bit number\n"},
        {"a total that is no number", "x 1", 1,
         "icpc-validator: the check failed: Вместо \"x\" ожидалось целое число ("},
        {"no total", " \r\n", 1, "icpc-validator: the check failed: Неожиданный конец файла, ожидалось целое число ("},
    };
    const std::string dir = examples + "/ok";
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch files;
        const std::string answer = files.write("answer", c.answer);
        RunResult run = runTool("icpc-validator", {dir + "/input.txt", answer, files.path("")},
                                StandardInput::fromFile(dir + "/output.txt"));
        EXPECT_EQ(run.exitCode, c.exitCode);
        if (c.exitCode == 1) {
            EXPECT_EQ(run.err.substr(0, c.said.size()), c.said);
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(readFileIfAny(files.path("judgemessage.txt")), c.said);
        }
    }
    // A total is read as the checker reads it: on the same files the
    // checker's own verdict, as a judge reads the adapter's exit code.
    const std::vector<std::string> totals = {
        "1\r\n", " 1 \x1A 5 6", "1 x\r\n", "1 2147483648", "$1 microphone",
        "2",     "0",           "x 1",     " \r\n",        "1 " + std::string(256, '1')};
    for (const std::string& total : totals) {
        SCOPED_TRACE(total);
        Scratch files;
        const std::string answer = files.write("answer", total);
        RunResult ours = runTool("icpc-validator", {dir + "/input.txt", answer, files.path("")},
                                 StandardInput::fromFile(dir + "/output.txt"));
        RunResult checkers = runProgram(checker, {"checker", dir + "/input.txt", dir + "/output.txt", answer});
        const bool betterPlan = checkers.out.find(bytes("Решение лучше чем у жюри"_cp)) != std::string::npos;
        const int judged = checkers.exitCode == 0 ? (betterPlan ? 1 : 42) : checkers.exitCode == 5 ? 1 : 43;
        EXPECT_EQ(ours.exitCode, judged) << checkers.out;
    }
}

// The contestant's check starts from nothing the reference plan's check, or
// its picture, left: in this test performer 1 leaves before he enters, which
// a flag of the reference plan's entrance would turn into a microphone put
// back.
TEST(IcpcValidatorTest, TheContestantsCheckStartsAfresh)
{
    Scratch files;
    const std::string input = files.write("input", bytes("1 2\r\n- 1 Л\r\n+ 1 Л Н\r\n+ 2 Л Н\r\n- 2 Л\r\n"_cp));
    const std::string answer = files.write("answer", "1 0\r\n1 0\r\n");
    RunResult run = runTool("icpc-validator", {input, answer, files.path("")}, StandardInput::onPipe("0 0\r\n0 0\r\n"));
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(readFileIfAny(files.path("judgemessage.txt")),
              "judging error: the plan needs 0 microphones, fewer than the jury's answer of 1: the answer file is "
              "wrong\nok\nРешение лучше чем у жюри: 0 м/ф вместо 1\n");
}

// For the child that runs the adapter: an unprivileged user (nobody, when
// the test runs as root) who may start no process at all, as under prlimit
// --nproc=0. The user comes first, so that the limit is not yet passed when
// it is changed; a fork that still works means the limit does not hold
// here, and the child ends with noNamespace.
void withoutTheRightToAProcess()
{
    const uid_t nobody = 65534;
    if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
        _exit(noNamespace);
    const struct rlimit none = {0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0)
        _exit(noNamespace);
    const pid_t probe = fork();
    if (probe == 0)
        _exit(0);
    if (probe > 0) {
        waitpid(probe, nullptr, 0);
        _exit(noNamespace);
    }
}

// A judge may forbid the validator any process of its own: a reference plan
// is checked in the adapter's process, and so is the contestant's output.
TEST(IcpcValidatorTest, AReferencePlanIsCheckedWithoutASecondProcess)
{
#ifdef UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "a sanitized tool's leak check starts a thread at its exit, which the limit refuses";
#endif
    Scratch files;
    const std::string dir = examples + "/ok";
    const std::string folder = files.path("feedback");
    ASSERT_EQ(chmod(files.path("").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    const struct {
        const char* answer;
        int exitCode;
    } rows[] = {{"1 0\r\n1 0 1\r\n", 42}, {"1 1\r\n1 0 1\r\n", 1}, {"0 1\r\n1 0 1\r\n", 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        const std::string answer = files.write("answer", row.answer);
        RunResult run = runTool("icpc-validator", {dir + "/input.txt", answer, folder},
                                StandardInput::fromFile(dir + "/output.txt"), withoutTheRightToAProcess);
        if (run.exitCode == noNamespace)
            GTEST_SKIP() << "no user without the right to a process can be made here";
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
    }
    EXPECT_EQ(readFileIfAny(folder + "/judgemessage.txt"),
              "judging error: " + betterThanTheJury + "\nok\nРешение лучше чем у жюри: 1 м/ф вместо 2\n");
}

// What the picture needs is not what the verdict needs: a picture that
// cannot be written is one line, and no plan.svg at all; the verdict stands.
// Only a judgemessage.txt that cannot be written is no verdict. (A disk
// filled to the last byte but a few pages, which the verdict's few bytes
// take and the picture cannot; and one filled to the last byte.)
TEST(IcpcValidatorTest, APictureThatCannotBeWrittenLeavesTheVerdict)
{
    const struct {
        const char* what;
        size_t room;     // left on a filled disk, or none
        rlim_t fileSize; // the limit, or none
        int exitCode;
        std::string line; // on standard error
        std::string held; // what the folder holds after
    } rows[] = {
        {"a nearly full disk", 8192, RLIM_INFINITY, 43, "plan.svg: cannot be written: No space left on device",
         "fill\njudgemessage.txt\n"},
        {"a size limit", 0, 2048, 43, "plan.svg: cannot be written: File too large", "fill\njudgemessage.txt\n"},
        {"a full disk", 0, RLIM_INFINITY, 1, "judgemessage.txt: cannot be written: No space left on device", "fill\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Scratch files;
        const std::string feedback = files.path("feedback");
        mkdir(feedback.c_str(), 0755);
        const std::string dir = examples + "/shortage";
        std::function<void()> inChild = [&] {
            const struct rlimit limit = {row.fileSize, row.fileSize};
            setrlimit(RLIMIT_FSIZE, &limit);
        };
        if (row.fileSize == RLIM_INFINITY)
            inChild = onAFilledDisk(feedback, {}, row.room);
        else
            files.write("feedback/fill", "");
        RunResult run =
            runProgram("/bin/sh",
                       {"sh", "-c", "\"$@\"; echo \"exit $?\"; /bin/ls \"$0\"", feedback, tools + "/icpc-validator",
                        dir + "/input.txt", dir + "/answer.txt", feedback, "--pictures"},
                       StandardInput::fromFile(dir + "/output.txt"), {}, inChild);
        if (run.exitCode == noNamespace)
            GTEST_SKIP() << "no file system of its own can be mounted here";
        EXPECT_EQ(run.out, "exit " + std::to_string(row.exitCode) + "\n" + row.held);
        EXPECT_EQ(run.err, "icpc-validator: " + feedback + "/" + row.line + "\n");
    }
}

// The feedback files are made inside the folder, whole, and never through a
// link planted there, nor over a file the check reads, whatever link leads
// to it: a link to another file is replaced and that file left as it was; a
// link or a hard link to the test, the answer or the output is refused, and
// is no verdict.
TEST(IcpcValidatorTest, TheFeedbackFilesAreMadeInsideTheFolderOnly)
{
    const std::string dir = examples + "/shortage";
    const std::string test = dir + "/input.txt", output = dir + "/output.txt";
    const struct {
        const char* what;
        std::string name; // planted in the folder
        bool hard;        // a hard link rather than a symbolic one
        std::string to;   // "victim", "answer" (a copy the call reads), "test" or "output"
        int exitCode;
    } rows[] = {
        {"a link as the message", "judgemessage.txt", false, "victim", 43},
        {"a hard link as the message", "judgemessage.txt", true, "victim", 43},
        {"a link as the picture", "plan.svg", false, "victim", 43},
        {"a link where the message's temporary file goes", ".judgemessage.txt.part", false, "victim", 43},
        {"the answer as the message", "judgemessage.txt", true, "answer", 1},
        {"a link to the answer as the picture", "plan.svg", false, "answer", 43},
        {"a link to the test as the message", "judgemessage.txt", false, "test", 1},
        {"a link to the output as the message", "judgemessage.txt", false, "output", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Scratch files;
        const std::string feedback = files.path("feedback"), victim = files.write("victim", "not the adapter's");
        const std::string answer = files.write("answer", readFileIfAny(dir + "/answer.txt").value_or(""));
        mkdir(feedback.c_str(), 0755);
        const std::string to = row.to == "victim"   ? victim
                               : row.to == "answer" ? answer
                               : row.to == "test"   ? test
                                                    : output;
        const std::string before = readFileIfAny(to).value_or("");
        const std::string planted = feedback + "/" + row.name;
        ASSERT_EQ(row.hard ? link(to.c_str(), planted.c_str()) : symlink(to.c_str(), planted.c_str()), 0);
        RunResult run =
            runTool("icpc-validator", {test, answer, feedback, "--pictures"}, StandardInput::fromFile(output));
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        EXPECT_EQ(readFileIfAny(to), before);
        const bool refused = row.to != "victim";
        const std::string shown = row.to == "output" ? "standard input" : to;
        EXPECT_EQ(run.err, refused ? "icpc-validator: " + planted + ": is " + shown +
                                         ", which this call reads; not written over\n"
                                   : "");
        if (row.exitCode == 1)
            continue;
        EXPECT_EQ(readFileIfAny(feedback + "/judgemessage.txt"), shortageMessage);
        for (const std::string name : {"judgemessage.txt", "plan.svg"}) {
            struct stat entry;
            ASSERT_EQ(lstat((feedback + "/" + name).c_str(), &entry), 0);
            EXPECT_EQ(S_ISREG(entry.st_mode), !(refused && name == row.name)) << name << ": a file of its own";
        }
        EXPECT_FALSE(std::filesystem::exists(feedback + "/.judgemessage.txt.part")) << "no temporary left";
    }
}

// A copy runs on any host of the same processor: no interpreter, no shared
// library; as root, the adapter runs in a root folder that holds nothing
// else.
TEST(IcpcValidatorTest, TheValidatorsAreLinkedStatically)
{
#ifdef UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "the sanitizer's run time is a shared library";
#endif
    for (const char* tool : {"icpc-validator", "validate"}) {
        SCOPED_TRACE(tool);
        const std::string image = readFileIfAny(tools + "/" + tool).value_or("");
        // A tool that could not be read gives an empty string and fails here, before anything is
        // copied out of it.
        ASSERT_GE(image.size(), sizeof(Elf64_Ehdr));
        Elf64_Ehdr header;
        memcpy(&header, image.data(), sizeof header);
        ASSERT_EQ(memcmp(header.e_ident, ELFMAG, SELFMAG), 0);
        // The whole table of program headers must lie inside the file, or the copies in the loop
        // would read past the end of `image`.
        ASSERT_LE(header.e_phoff + size_t(header.e_phnum) * sizeof(Elf64_Phdr), image.size());
        for (int i = 0; i < header.e_phnum; i++) {
            Elf64_Phdr segment;
            memcpy(&segment, image.data() + header.e_phoff + size_t(i) * sizeof segment, sizeof segment);
            // PT_INTERP names the dynamic loader and PT_DYNAMIC holds the list of shared
            // libraries. Forbidding the second also rules out a static position-independent
            // executable, which has no interpreter but keeps that segment.
            EXPECT_NE(segment.p_type, PT_INTERP);
            EXPECT_NE(segment.p_type, PT_DYNAMIC);
        }
    }
    Scratch root;
    root.write("icpc-validator", readFileIfAny(tools + "/icpc-validator").value_or(""));
    chmod(root.path("icpc-validator").c_str(), 0755);
    const std::string dir = examples + "/shortage";
    root.write("in", readFileIfAny(dir + "/input.txt").value_or(""));
    root.write("ans", readFileIfAny(dir + "/answer.txt").value_or(""));
    mkdir(root.path("feedback").c_str(), 0755);
    // These paths are looked up after the chroot, so "/in" is the file `in` written into the
    // scratch folder above.
    RunResult run = runProgram("/icpc-validator", {"/icpc-validator", "/in", "/ans", "/feedback"},
                               StandardInput::fromFile(dir + "/output.txt"), {}, [&] {
                                   // chroot does not move the current directory, which would stay
                                   // outside the new root without the chdir. Without the privilege
                                   // for it chroot fails, and the child's exit code turns the test
                                   // into a skip.
                                   if (chroot(root.path("").c_str()) != 0 || chdir("/") != 0)
                                       _exit(noNamespace);
                               });
    if (run.exitCode == noNamespace)
        GTEST_SKIP() << "no root folder of its own can be made here";
    EXPECT_EQ(run.exitCode, 43) << run.err;
    EXPECT_EQ(readFileIfAny(root.path("feedback/judgemessage.txt")), shortageMessage);
}

TEST(IcpcValidatorTest, TheInputValidatorFlagAnswers42Or43)
{
    const std::string test = readFileIfAny(examples + "/ok/input.txt").value_or("");
    RunResult valid = runTool("validate", {"--icpc"}, StandardInput::fromFile(examples + "/ok/input.txt"));
    RunResult onANonBlockingOne = runTool("validate", {"--icpc"}, {}, onANonBlockingPipe(test));
    RunResult invalid = runTool("validate", {"--icpc"}, StandardInput::fromFile(examples + "/ok/output.txt"));
    EXPECT_EQ(valid.exitCode, 42);
    EXPECT_EQ(onANonBlockingOne.exitCode, 42) << onANonBlockingOne.err;
    EXPECT_EQ(invalid.exitCode, 43);
    EXPECT_EQ(invalid.err.rfind("line 2, column 1: ", 0), 0u);
}

// The input validator reads its descriptor, not a name such as /dev/stdin,
// which needs /proc: a judge's sandbox may have none.
TEST(IcpcValidatorTest, TheInputValidatorNeedsNoProc)
{
#ifdef UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "a sanitized validate's leak check needs /proc at its exit, and its options come from there";
#endif
    const std::string test = readFileIfAny(examples + "/ok/input.txt").value_or("");
    // The same bytes from a file and through a pipe: a validator that opened its input by name or
    // moved about in it could treat the two differently.
    for (const StandardInput& input :
         {StandardInput::fromFile(examples + "/ok/input.txt"), StandardInput::onPipe(test)}) {
        RunResult run = runTool("validate", {"--icpc"}, input, [] { hideProc(); });
        if (run.exitCode == noNamespace)
            GTEST_SKIP() << "no mount namespace without /proc can be made here";
        EXPECT_EQ(run.exitCode, 42) << run.err;
    }
}

} // namespace
