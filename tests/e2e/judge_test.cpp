// judge: the real checker run over a prepared set, a row a test and a
// summary; and a checker of a few lines of shell for what the real one never
// does: reports of another form, hangs, signals, runs that overlap.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tests/e2e/jurytools.h"
#include "tests/support/reports.h"
#include "tests/support/run.h"
#include "tests/support/sanitizers.h"
#include "textutil/shorttext.h"

namespace {

std::string testName(size_t number)
{
    return (number < 10 ? "0" : "") + std::to_string(number);
}

// What a checker run answers: the bytes on standard output and the exit code.
struct Reply {
    std::string report;
    int exitCode;
};

// Tests 01, 02, ... for a checker that runs the shell lines in TESTS/NN.sh;
// there `reply` writes TESTS/NN.report and exits with its argument. The
// outputs folder is there and empty.
class ScriptedSet {
public:
    explicit ScriptedSet(const std::vector<std::string>& lines, const std::vector<std::string>& reports = {})
        : tests(files.path("tests")), outputs(files.path("outputs")), checker(files.path("checker"))
    {
        std::filesystem::create_directories(tests);
        std::filesystem::create_directories(outputs);
        files.write("checker",
                    "#!/bin/sh\ntest=$1\nreply() { /bin/cat \"$test.report\"; exit \"$1\"; }\n. \"$test.sh\"\n");
        chmod(checker.c_str(), 0755);
        for (size_t i = 0; i < lines.size(); i++) {
            const std::string name = "tests/" + testName(i + 1);
            files.write(name, "");
            files.write(name + ".a", "");
            files.write(name + ".sh", lines[i] + "\n");
            files.write(name + ".report", i < reports.size() ? reports[i] : okReport());
        }
    }

    // Each reply of its own test.
    static ScriptedSet replying(const std::vector<Reply>& replies)
    {
        std::vector<std::string> lines, reports;
        for (const Reply& reply : replies) {
            lines.push_back("reply " + std::to_string(reply.exitCode));
            reports.push_back(reply.report);
        }
        return ScriptedSet(lines, reports);
    }

    RunResult judge(const std::vector<std::string>& options = {}, const std::function<void()>& inChild = {}) const
    {
        std::vector<std::string> arguments = {tests, outputs, "--checker", checker};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return runTool("judge", arguments, {}, inChild);
    }

    Scratch files;
    const std::string tests, outputs, checker;
};

// A process that has ended, within a second or two: no longer there, or a
// zombie no one has reaped. A process killed a moment ago may still be on
// its way out.
bool hasEnded(const std::string& pidFile)
{
    std::string pid = readFileIfAny(pidFile).value_or("");
    EXPECT_FALSE(pid.empty()) << pidFile;
    const std::string statFile = "/proc/" + pid.substr(0, pid.find('\n')) + "/stat";
    for (int tries = 0; tries < 100; tries++) {
        std::string stat = readFileIfAny(statFile).value_or("");
        size_t state = stat.rfind(") ");
        if (state == std::string::npos || stat.compare(state + 2, 1, "Z") == 0)
            return true;
        usleep(20'000);
    }
    return false;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A set of outputs of every kind, the real checker on each: one row a test
// with its verdict and comment, in numeric order, then the summary; the
// same bytes whether the runs go one at a time or several at once.
TEST(JudgeTest, ARowForEveryTestAndASummary)
{
    Scratch files;
    const std::string set = files.path("set"), outputs = files.path("outputs");
    ASSERT_EQ(prepare(set, {"--tests", "10", "--seed", "1", "--plans", "--pairs", "40"}).exitCode, 0);
    ASSERT_EQ(prepare(outputs, {"--tests", "10", "--seed", "1", "--plans", "--pairs", "40"}).exitCode, 0);
    for (size_t i = 1; i <= 10; i++)
        rename((outputs + "/" + testName(i) + ".plan").c_str(), (outputs + "/" + testName(i)).c_str());
    RunResult allOk = runProgram(tools + "/judge", {"judge", set, outputs});
    EXPECT_EQ(allOk.exitCode, 0);
    EXPECT_EQ(allOk.out.substr(allOk.out.rfind("\n10 ")), "\n10 tests: 10 ok\n");

    files.write("outputs/02", "100 100\r\n");
    files.write("outputs/03", "0 0 x\r\n");
    remove((outputs + "/04").c_str());
    files.write("set/06.a", "1000\r\n");
    files.write("set/11", "1 1\r\n+ 1001 " + bytes("Л Д"_cp) + "\r\n- 1001 " + bytes("Л"_cp) + "\r\n");
    files.write("set/11.a", "1\r\n");
    files.write("outputs/11", "1 0\r\n1\r\n");
    files.write("set/12", "no answer beside it");
    // Numbers in order, not letters: 100 after 11.
    files.write("set/100", readFileIfAny(set + "/01").value_or(""));
    files.write("set/100.a", readFileIfAny(set + "/01.a").value_or(""));
    files.write("outputs/100", readFileIfAny(outputs + "/01").value_or(""));
    RunResult run = runProgram(tools + "/judge", {"judge", set, outputs, "--checker", checker});
    EXPECT_EQ(run.exitCode, 5);
    const std::string lines[] = {
        "01  ok\n",
        "02  wrong answer  " + bytes("Не оптимально - 200 м/ф вместо "_cp),
        "03  presentation error  " + bytes("Вместо \"x\" ожидалось целое число"_cp) + "\n",
        "04  presentation error  " + bytes("Отсутствует файл "_cp) + outputs + "/04\n",
        "05  ok\n06  better than the jury's answer: the answer file is wrong  " +
            bytes("Решение лучше чем у жюри: "_cp),
        bytes(" м/ф вместо 1000"_cp) + "\n07  ok\n",
        "10  ok\n11  run-time stop  Runtime error 201 at hasMicrophone[performer].\n100  ok\n",
        "12 tests: 7 ok, 1 better than the jury's answer: the answer file is wrong, 1 wrong answer, "
        "2 presentation error, 1 run-time stop\n",
    };
    size_t at = 0;
    for (const std::string& line : lines) {
        size_t found = run.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\nin\n" << run.out;
        at = found + line.size();
    }
    EXPECT_EQ(at, run.out.size());
    for (const char* jobs : {"1", "4"}) {
        RunResult again = runTool("judge", {set, outputs, "--jobs", jobs});
        EXPECT_EQ(again.exitCode, 5);
        EXPECT_EQ(again.out, run.out) << "--jobs " << jobs;
    }
}

// On a terminal the comments are UTF-8, as a person reads them.
TEST(JudgeTest, CommentsInUtf8OnATerminal)
{
    Scratch files;
    const std::string set = files.path("set");
    ASSERT_EQ(prepare(set, {"--tests", "1", "--seed", "1", "--pairs", "5"}).exitCode, 0);
    mkdir(files.path("outputs").c_str(), 0755);
    RunResult run = runOnTerminal(tools + "/judge", {"judge", set, files.path("outputs")}, {"LANG=C.UTF-8"});
    EXPECT_NE(run.out.find("01  presentation error  Отсутствует файл " + files.path("outputs") + "/01"),
              std::string::npos)
        << run.out;
}

const std::string notTheChecker = ": not the checker's report";

// A verdict counts only when the report has the checker's form (the
// verdict's text, a blank, then the comment, a blank and CR LF, that line
// cut at 255 bytes) and agrees with the exit code; anything else is a
// failed run, shown as one line whatever its bytes.
TEST(JudgeTest, OnlyTheCheckersFormIsAVerdict)
{
    const std::string wrongAnswer = bytes("WA Неверный ответ"_cp), better = bytes("Решение лучше чем у жюри: "_cp);
    const std::string controls = bytes("Н"_cp) + std::string("a\x01 b\0c\r\nd\x1F\x7F~", 12);
    const std::string a251(251, 'a'), a252(252, 'a'), a253(253, 'a'), a254(254, 'a');
    struct Case {
        std::string report;
        int exitCode;
        std::string row;
    };
    const std::vector<Case> cases = {
        {okReport(), 0, "ok"},
        {okReport(better + bytes("3 м/ф вместо 4"_cp)), 0,
         "better than the jury's answer: the answer file is wrong  " + better + bytes("3 м/ф вместо 4"_cp)},
        {wrongAnswerReport("x"), 1, "wrong answer  x"},
        {wrongAnswerReport(better), 1, "wrong answer  " + better},
        {presentationErrorReport(""), 2, "presentation error"},
        {failureReport("bad (tests/01.a)"), 5, "failure  bad (tests/01.a)"},
        {"Runtime error 201 at a[i].\r\n", 201, "run-time stop  Runtime error 201 at a[i]."},
        {"Runtime error 215 at a*b.\r\n", 215, "run-time stop  Runtime error 215 at a*b."},
        {wrongAnswerReport(controls), 1, "wrong answer  " + bytes("Н"_cp) + "a\\x01 b\\x00c\\x0D\\x0Ad\\x1F\\x7F~"},
        // The comment line at 255 bytes whole, and cut after its blank, after the blank and CR, in the comment.
        {wrongAnswer + " " + a251 + " \r\n", 1, "wrong answer  " + a251},
        {wrongAnswerReport(a252), 1, "wrong answer  " + a252},
        {wrongAnswerReport(a253), 1, "wrong answer  " + a253},
        {wrongAnswerReport(a254 + "b"), 1, "wrong answer  " + a254},
        {wrongAnswer + " " + a252 + " \r\n", 1, "checker run failed  exit code 1, output \"WA"},
        {wrongAnswer + " " + a253, 1, "checker run failed  exit code 1, output \"WA"},
        // Disagreeing with the exit code.
        {okReport(), 1, "checker run failed  exit code 1, output \"ok  \\x0D\\x0A\"" + notTheChecker},
        {wrongAnswerReport("x"), 2,
         "checker run failed  exit code 2, output \"" + wrongAnswer + " x \\x0D\\x0A\"" + notTheChecker},
        {"Runtime error 201 at a[i].\r\n", 215, "checker run failed  exit code 215, output \"Runtime"},
        {okReport(), 6, "checker run failed  exit code 6, output \"ok"},
        // Not the form.
        {"", 0, "checker run failed  exit code 0, output \"\"" + notTheChecker},
        {"ok", 0, "checker run failed  exit code 0, output \"ok\"" + notTheChecker},
        {"ok  \n", 0, "checker run failed  exit code 0, output \"ok  \\x0A\"" + notTheChecker},
        {"ok \r\n", 0, "checker run failed  exit code 0, output \"ok \\x0D\\x0A\"" + notTheChecker},
        {"okay  \r\n", 0, "checker run failed  exit code 0, output \"okay  \\x0D\\x0A\"" + notTheChecker},
        {okReport() + "x", 0, "checker run failed  exit code 0, output \"ok  \\x0D\\x0Ax\"" + notTheChecker},
        {"Runtime error 201 at .\r\n", 201, "checker run failed  exit code 201, output \"Runtime"},
        {"Runtime error 201 at a\r\nb.\r\n", 201, "checker run failed  exit code 201, output \"Runtime"},
        {std::string(61, 'x'), 0,
         "checker run failed  exit code 0, output \"" + std::string(60, 'x') + "\"..." + notTheChecker},
        {std::string(5000, 'x'), 0, "checker run failed  exit code 0, output over 4096 bytes" + notTheChecker},
    };
    std::vector<Reply> replies;
    for (const Case& c : cases)
        replies.push_back({c.report, c.exitCode});
    ScriptedSet set = ScriptedSet::replying(replies);
    RunResult run = set.judge();
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.err, "");
    std::vector<std::string> rows;
    for (size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1)
        rows.push_back(run.out.substr(at, end - at));
    ASSERT_EQ(rows.size(), cases.size() + 1) << run.out;
    for (size_t i = 0; i < cases.size(); i++) {
        const std::string& row = cases[i].row;
        const std::string name = testName(i + 1) + "  ";
        const bool failed = row.rfind("checker run failed", 0) == 0;
        if (failed && !row.ends_with(notTheChecker)) {
            EXPECT_EQ(rows[i].rfind(name + row, 0), 0u) << rows[i];
            EXPECT_TRUE(rows[i].ends_with(notTheChecker)) << rows[i];
        } else {
            EXPECT_EQ(rows[i], name + row);
        }
    }
    EXPECT_EQ(rows.back(), "29 tests: 1 ok, 1 better than the jury's answer: the answer file is wrong, 7 wrong answer, "
                           "1 presentation error, 1 failure, 2 run-time stop, 16 checker run failed");

    // On a terminal the same bytes are UTF-8 and \xHH, never a control.
    RunResult shown =
        runOnTerminal(tools + "/judge", {"judge", set.tests, set.outputs, "--checker", set.checker}, {"LANG=C.UTF-8"});
    EXPECT_NE(shown.out.find("\n09  wrong answer  Нa\\x01 b\\x00c\\x0D\\x0Ad\\x1F\\x7F~\n"), std::string::npos)
        << shown.out;
}

// A checker that is killed, leaves something running behind it, or cannot
// be started at all.
TEST(JudgeTest, WhatACheckerLeavesBehindIsEnded)
{
    ScriptedSet set({"kill -KILL $$", "/bin/sleep 30 & echo $! >\"$test.pid\"; reply 0"});
    auto start = std::chrono::steady_clock::now();
    RunResult run = set.judge();
    EXPECT_LT(secondsSince(start), 10);
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.out, "01  checker run failed  killed by signal 9\n02  ok\n2 tests: 1 ok, 1 checker run failed\n");
    EXPECT_TRUE(hasEnded(set.files.path("tests/02.pid"))) << "the run's process group is killed with it";

    set.files.write("checker", "neither a program nor a script");
    EXPECT_EQ(set.judge().out, "01  checker run failed  cannot be started: Exec format error\n"
                               "02  checker run failed  cannot be started: Exec format error\n"
                               "2 tests: 2 checker run failed\n");
}

// The checker runs alone, as a judging system runs it: no standard input,
// a process group of its own, no signal blocked (judge holds the stops back
// while it starts a run), SIGPIPE and SIGXFSZ at their defaults (judge
// ignores them), and no descriptor of judge's, neither the page nor another
// run's output.
TEST(JudgeTest, TheCheckerRunsAlone)
{
    // The mask first, read by the shell's own builtins: the shell blocks
    // every signal itself while it waits for a command.
    const std::string look =
        "while read -r line; do case $line in SigBlk*) echo \"$line\" >\"$test.blk\";; esac; done </proc/$$/status; "
        "/bin/sleep 0.2; /bin/readlink /proc/$$/fd/0 >\"$test.env\"; "
        "/bin/grep SigIgn /proc/$$/status >>\"$test.env\"; /bin/cat /proc/$$/stat >>\"$test.env\"; "
        "/bin/ls /proc/self/fd >\"$test.fds\"; reply 0";
    ScriptedSet set(std::vector<std::string>(8, look));
    // judge's own standard input is a file, its other descriptors closed.
    auto onlyTheStandardOnes = [&] {
        dup2(open(set.checker.c_str(), O_RDONLY), STDIN_FILENO);
        close_range(3, ~0u, 0);
    };
    ASSERT_EQ(set.judge({"--jobs", "4", "--html", set.files.path("page.html")}, onlyTheStandardOnes).exitCode, 0);
    for (size_t i = 1; i <= 8; i++) {
        const std::string test = set.tests + "/" + testName(i);
        EXPECT_EQ(readFileIfAny(test + ".fds"), "0\n1\n2\n3\n") << test << ": 3 is ls's own";
        std::string env = readFileIfAny(test + ".env").value_or("");
        EXPECT_EQ(readFileIfAny(test + ".blk"), "SigBlk:\t0000000000000000\n") << test;
        char ignored[17] = "";
        int pid = 0, group = 0;
        ASSERT_EQ(sscanf(env.c_str(), "/dev/null\nSigIgn:\t%16s\n%d (checker) %*c %*d %d", ignored, &pid, &group), 3)
            << env;
        EXPECT_EQ(strtoull(ignored, nullptr, 16) & ((1u << (SIGPIPE - 1)) | (1u << (SIGXFSZ - 1))), 0u) << env;
        EXPECT_EQ(group, pid) << env;
    }
}

// A checker that writes without end is kept to a report's size: 200 MB of
// output pass through judge, which stays far below that. (Each test runs
// in a process of its own, so its children's peak is this judge's or less.)
TEST(JudgeTest, ARunawayOutputIsCut)
{
    ScriptedSet set({"/usr/bin/head -c 200000000 /dev/zero"});
    RunResult run = set.judge({"--jobs", "1"});
    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_EQ(run.out, "01  checker run failed  exit code 0, output over 4096 bytes: not the checker's report\n"
                       "1 test: 1 checker run failed\n");
    rusage children;
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
    EXPECT_LT(children.ru_maxrss, 100 << 10) << "kilobytes at the peak";
}

// The system failing judge: a run that cannot get its pipe is that test's
// row, a worker that cannot be made an internal error, and a run whose end
// cannot be watched as it comes is watched at steps.
TEST(JudgeTest, TheSystemFailingJudge)
{
    const std::string strace = STRACE_BINARY;
    if (access(strace.c_str(), X_OK) != 0)
        GTEST_SKIP() << "strace is not installed";
#ifdef UNDER_SANITIZERS
    GTEST_SKIP() << "the sanitizers' run time makes pipes of its own and does not work under strace";
#endif
    ScriptedSet set({"reply 0", "reply 0"});
    const struct Case {
        std::string call, error;
        int exitCode;
        std::string out, err;
    } cases[] = {
        {"pipe2", "EMFILE", 5,
         "01  checker run failed  cannot be started: Too many open files\n02  ok\n2 tests: 1 ok, 1 checker run "
         "failed\n",
         ""},
        {"clone3", "EAGAIN", 3, "", "judge: internal error: Resource temporarily unavailable\n"},
        // No process descriptor (an older kernel, a sandbox): the run's end is looked for at steps.
        {"pidfd_open", "ENOSYS", 0, "01  ok\n02  ok\n2 tests: 2 ok\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        RunResult run = runProgram(strace, {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + c.call, "-e",
                                            "inject=" + c.call + ":error=" + c.error + ":when=1", tools + "/judge",
                                            set.tests, set.outputs, "--checker", set.checker, "--jobs", "1"});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

// The gravest outcome is the exit code: a failed check over a wrong answer
// file over a contestant's fault over ok.
TEST(JudgeTest, TheExitCodeIsTheGravestOutcome)
{
    const Reply ok = {okReport(), 0}, wrongAnswer = {wrongAnswerReport("x"), 1},
                presentationError = {presentationErrorReport("x"), 2},
                better = {okReport("Решение лучше чем у жюри: 3 м/ф вместо 4"_cp), 0},
                failure = {failureReport("x"), 5}, stop = {"Runtime error 215 at x.\r\n", 215}, broken = {"", 0};
    const struct Case {
        std::vector<Reply> replies;
        int exitCode;
    } cases[] = {
        {{ok, ok}, 0},
        {{ok, wrongAnswer}, 1},
        {{presentationError, ok}, 1},
        {{wrongAnswer, better, presentationError}, 4},
        {{better, failure, wrongAnswer}, 5},
        {{stop, ok}, 5},
        {{better, broken}, 5},
    };
    const std::string help = runTool("judge", {"--help"}).out;
    for (const Case& c : cases) {
        RunResult run = ScriptedSet::replying(c.replies).judge();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
        EXPECT_NE(help.find("\n  " + std::to_string(c.exitCode) + "  "), std::string::npos) << "--help tells it";
    }
}

// Each run has its time limit, to the tenth of a second; one that hangs (a
// FIFO output with no writer) is killed with its process group and is a row
// of its own.
TEST(JudgeTest, EachRunHasATimeLimit)
{
    ScriptedSet set({"/bin/sleep 1.2; reply 0", "/bin/sleep 1.8; reply 0",
                     "/bin/sleep 30 & echo $! >\"$test.pid\"; /bin/sleep 30"});
    auto start = std::chrono::steady_clock::now();
    RunResult run = set.judge({"--timeout", "1.5", "--jobs", "3"});
    EXPECT_LT(secondsSince(start), 5);
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.out, "01  ok\n02  timed out  killed after 1.5 s\n03  timed out  killed after 1.5 s\n"
                       "3 tests: 1 ok, 2 timed out\n");
    EXPECT_TRUE(hasEnded(set.files.path("tests/03.pid")));

    Scratch files;
    const std::string tests = files.path("tests"), outputs = files.path("outputs");
    ASSERT_EQ(prepare(tests, {"--tests", "2", "--seed", "1", "--pairs", "5", "--plans"}).exitCode, 0);
    mkdir(outputs.c_str(), 0755);
    mkfifo((outputs + "/01").c_str(), 0644);
    rename((tests + "/02.plan").c_str(), (outputs + "/02").c_str());
    start = std::chrono::steady_clock::now();
    RunResult fifo = runTool("judge", {tests, outputs, "--timeout", "0.3"});
    EXPECT_LT(secondsSince(start), 5);
    EXPECT_EQ(fifo.exitCode, 5);
    EXPECT_EQ(fifo.out, "01  timed out  killed after 0.3 s\n02  ok\n2 tests: 1 ok, 1 timed out\n");
}

// Without --timeout the limit is 10 seconds.
TEST(JudgeTest, TheTimeLimitIsTenSecondsUnlessGiven)
{
    ScriptedSet set({"/bin/sleep 9.6; reply 0", "/bin/sleep 10.4; reply 0"});
    RunResult run = set.judge({"--jobs", "2"});
    EXPECT_EQ(run.out, "01  ok\n02  timed out  killed after 10 s\n2 tests: 1 ok, 1 timed out\n");
}

// The most runs at once over the runs' start and end times, each run of the
// checker recording its own in TESTS/NN.times.
size_t mostAtOnce(const ScriptedSet& set, size_t tests)
{
    std::vector<std::pair<long long, int>> events; // time, +1 at a start, -1 at an end
    for (size_t i = 1; i <= tests; i++) {
        std::string times = readFileIfAny(set.tests + "/" + testName(i) + ".times").value_or("");
        long long started = 0, ended = 0;
        EXPECT_EQ(sscanf(times.c_str(), "%lld %lld", &started, &ended), 2) << times;
        events.push_back({started, 1});
        events.push_back({ended, -1});
    }
    std::sort(events.begin(), events.end()); // an end before a start at the same time
    size_t most = 0, now = 0;
    for (const auto& event : events) {
        now += static_cast<size_t>(event.second);
        most = std::max(most, now);
    }
    return most;
}

// --jobs runs that many checkers at once, by default one a processor.
TEST(JudgeTest, JobsRunAtOnce)
{
    const std::string timed = "/bin/date +%s%N >\"$test.times\"; /bin/sleep 0.4; /bin/date +%s%N >>\"$test.times\"; "
                              "reply 0";
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    const size_t processors = static_cast<size_t>(CPU_COUNT(&allowed));
    const struct Case {
        std::vector<std::string> options;
        size_t tests, most;
    } cases[] = {
        {{"--jobs", "1"}, 3, 1},
        {{"--jobs", "2"}, 5, 2},
        {{}, processors + 1, processors},
    };
    for (const Case& c : cases) {
        ScriptedSet set(std::vector<std::string>(c.tests, timed));
        RunResult run = set.judge(c.options);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_EQ(mostAtOnce(set, c.tests), c.most) << testing::PrintToString(c.options);
    }
}

// A row is written as soon as it and all before it are done: the third
// run finds the second row in judge's output while it runs, though the
// second run ended before the first.
TEST(JudgeTest, RowsComeInOrderAsSoonAsTheyCan)
{
    Scratch files;
    const std::string rows = files.path("rows");
    ScriptedSet set({"/bin/sleep 0.5; reply 0", "reply 0",
                     "i=0; while [ $i -lt 40 ] && ! /bin/grep -qx '02  ok' " + rows +
                         "; do /bin/sleep 0.1; i=$((i+1)); done; /bin/grep -qx '02  ok' " + rows +
                         " && reply 0 || reply 1"});
    RunResult run = set.judge({"--jobs", "3"}, [&] { dup2(open(rows.c_str(), O_WRONLY | O_CREAT, 0644), 1); });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(readFileIfAny(rows), "01  ok\n02  ok\n03  ok\n3 tests: 3 ok\n");
}

// A closed standard output (judge ... | head -1) ends judge with one line
// and exit 2, and the runs in progress with it.
TEST(JudgeTest, AClosedOutputEndsTheRuns)
{
    ScriptedSet set({"while [ ! -s \"${test%01}02.pid\" ]; do /bin/sleep 0.05; done; reply 0",
                     "echo $$ >\"$test.pid\"; /bin/sleep 30"});
    auto start = std::chrono::steady_clock::now();
    RunResult run = set.judge({"--jobs", "2"}, [] {
        int ends[2];
        if (pipe(ends) == 0 && close(ends[0]) == 0)
            dup2(ends[1], STDOUT_FILENO);
    });
    EXPECT_LT(secondsSince(start), 10);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "judge: standard output: cannot be written: Broken pipe\n");
    EXPECT_TRUE(hasEnded(set.files.path("tests/02.pid")));
}

// The signals whose default action ends a process: each, when it ends
// judge, ends the running checkers' groups first. (SIGPIPE and SIGXFSZ are
// not among them: judge ignores both, and a write fails instead.)
const std::vector<int> stops = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,  SIGABRT,      SIGBUS,  SIGFPE,
                                SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM, SIGTERM,  SIGSTKFLT,    SIGXCPU, SIGVTALRM,
                                SIGPROF, SIGIO,   SIGPWR,  SIGSYS,  SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};

// The checkers still running a few seconds after judge ended, among the
// orphans of the rounds, which come to this process: it is their reaper. A
// run killed a moment before judge ended may take a moment to go; one left
// behind sleeps on. Each found is ended.
int survivors(const std::string& tests)
{
    for (auto start = std::chrono::steady_clock::now(); secondsSince(start) < 5;) {
        pid_t reaped = waitpid(-1, nullptr, WNOHANG);
        if (reaped < 0)
            return 0; // no child left at all
        if (reaped == 0)
            usleep(10'000);
    }
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(tests)) {
        const pid_t pid = static_cast<pid_t>(atoi(readFileIfAny(entry.path()).value_or("0").c_str()));
        if (entry.path().extension() == ".pid" && pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            found++;
        }
    }
    return std::max(found, 1);
}

// Rounds of judge over checkers that never end by themselves, each cut at
// a short time limit, so that judge starts runs all the time: each round
// sends one of the stops at a random moment of the first 80 ms and counts
// the checkers that outlive judge. Run in a process of its own, which takes
// judge's orphans; its exit code is the survivors found, or 100 plus the
// round whose judge did not end by its signal.
int signalRounds(const ScriptedSet& set, size_t first, size_t rounds)
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    // A stop that comes before judge's start ends the child at once, as it
    // would judge, whatever handlers the test's own run time has.
    for (int stop : stops)
        signal(stop, SIG_DFL);
    std::mt19937 random(static_cast<unsigned>(first));
    int found = 0;
    for (size_t round = first; round < first + rounds; round++) {
        const int stop = stops[round % stops.size()];
        const pid_t judge = fork();
        if (judge == 0) {
            const rlimit noCore = {1, 1}; // no core file, nor one piped to a program
            setrlimit(RLIMIT_CORE, &noCore);
            const int nothing = open("/dev/null", O_RDWR);
            dup2(nothing, STDIN_FILENO);
            dup2(nothing, STDOUT_FILENO);
            dup2(nothing, STDERR_FILENO);
            // The sanitizers' run time would take the faults' signals for its own.
            char* const environment[] = {
                const_cast<char*>("ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0"), nullptr};
            execle((tools + "/judge").c_str(), "judge", set.tests.c_str(), set.outputs.c_str(), "--checker",
                   set.checker.c_str(), "--timeout", "0.02", "--jobs", "8", nullptr, environment);
            _exit(127);
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 80'000)(random));
        kill(judge, stop);
        int status = 0;
        const auto sent = std::chrono::steady_clock::now();
        while (waitpid(judge, &status, WNOHANG) == 0) {
            if (secondsSince(sent) > 10) { // a judge that hangs in its stop
                kill(judge, SIGKILL);
                waitpid(judge, &status, 0);
            }
            usleep(1000);
        }
        if (!WIFSIGNALED(status) || WTERMSIG(status) != stop)
            return 100 + static_cast<int>(round);
        found += survivors(set.tests);
    }
    return found;
}

TEST(JudgeTest, NoCheckerOutlivesJudgeWhateverStopsItWhenever)
{
    // Four at once, beside each other's load, each on a set of its own.
    constexpr size_t helpers = 4, rounds = 80;
    std::vector<std::unique_ptr<ScriptedSet>> sets;
    std::vector<pid_t> children;
    for (size_t i = 0; i < helpers; i++) {
        sets.push_back(
            std::make_unique<ScriptedSet>(std::vector<std::string>(400, "echo $$ >\"$test.pid\"; exec /bin/sleep 30")));
        const pid_t helper = fork();
        if (helper == 0)
            _exit(signalRounds(*sets.back(), i * rounds, rounds));
        children.push_back(helper);
    }
    for (pid_t helper : children) {
        int status = 0;
        waitpid(helper, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_LT(WEXITSTATUS(status), 100) << "judge outlived the signal of round " << WEXITSTATUS(status) - 100;
        EXPECT_EQ(WEXITSTATUS(status) % 100, 0) << "checkers outlived judge";
    }
}

// An interrupt ends the running checkers as well as judge.
TEST(JudgeTest, AnInterruptEndsTheRuns)
{
    ScriptedSet set({"echo $$ >\"$test.pid\"; /bin/sleep 30"});
    const std::string pid = set.files.path("tests/01.pid");
    RunResult run = set.judge({}, [&] {
        pid_t judge = getpid();
        if (fork() == 0) {
            struct stat written;
            for (int i = 0; i < 100 && (stat(pid.c_str(), &written) != 0 || written.st_size == 0); i++)
                usleep(50'000);
            kill(judge, SIGTERM);
            _exit(0);
        }
    });
    EXPECT_EQ(run.exitCode, -1) << "ended by the signal";
    EXPECT_TRUE(hasEnded(pid));
}

// --html: the page holds the table and the picture of every test that is
// not ok; one that timed out has none.
TEST(JudgeTest, ThePageShowsWhatIsNotOk)
{
    Scratch files;
    const std::string tests = files.path("tests"), outputs = files.path("outputs"), page = files.path("page.html");
    ASSERT_EQ(prepare(tests, {"--tests", "4", "--seed", "2", "--pairs", "6", "--plans"}).exitCode, 0);
    mkdir(outputs.c_str(), 0755);
    for (const char* name : {"01", "02", "03"})
        rename((tests + "/" + name + ".plan").c_str(), (outputs + "/" + name).c_str());
    files.write("tests/02.a", "100\r\n");
    files.write("outputs/03", "50 50\r\n");
    mkfifo((outputs + "/04").c_str(), 0644);
    RunResult run = runTool("judge", {tests, outputs, "--html", page, "--timeout", "0.5"});
    EXPECT_EQ(run.exitCode, 5);
    std::string html = readFileIfAny(page).value_or("");
    EXPECT_NE(html.find("<p id=\"summary\">4 tests: 1 ok, 1 better than the jury's answer"), std::string::npos)
        << html.substr(0, 2000);
    size_t pictures = 0;
    for (size_t at = 0; (at = html.find("<svg", at)) != std::string::npos; at++)
        pictures++;
    EXPECT_EQ(pictures, 2u);
    size_t styles = 0;
    for (size_t at = 0; (at = html.find("<style", at)) != std::string::npos; at++)
        styles++;
    EXPECT_EQ(styles, 1u) << "one style sheet for the page and all its pictures";
    EXPECT_NE(html.find(".stage "), std::string::npos) << "the pictures' rules in it";
    for (const char* heading : {"<h2 id=\"test-02\">", "<h2 id=\"test-03\">", "<h2 id=\"test-04\">"})
        EXPECT_NE(html.find(heading), std::string::npos) << heading;
    EXPECT_EQ(html.find("<h2 id=\"test-01\">"), std::string::npos);
    EXPECT_NE(html.find("<p>no picture: the check did not end in time</p>"), std::string::npos);

    // A visualize beside judge that fails leaves a line in the picture's
    // place, with what it said instead of on judge's standard error.
    ScriptedSet set({"reply 1"}, {wrongAnswerReport("x")});
    const std::string judge = set.files.path("judge"), visualize = set.files.path("visualize");
    std::filesystem::copy_file(tools + "/judge", judge);
    set.files.write("visualize", "#!/bin/sh\necho \"$2: <gone>\" >&2\nexit 2\n");
    chmod(visualize.c_str(), 0755);
    RunResult failing = runProgram(judge, {"judge", set.tests, set.outputs, "--checker", set.checker, "--html", page});
    EXPECT_EQ(failing.exitCode, 1);
    html = readFileIfAny(page).value_or("");
    EXPECT_NE(
        html.find("<p>no picture: " + visualize + " ended: exit code 2: " + set.outputs + "/01: &lt;gone&gt;</p>"),
        std::string::npos)
        << html;
    EXPECT_EQ(failing.err, "");

    RunResult full =
        runProgram(judge, {"judge", set.tests, set.outputs, "--checker", set.checker, "--html", "/dev/full"});
    EXPECT_EQ(full.exitCode, 2);
    EXPECT_EQ(full.out, "01  wrong answer  x\n1 test: 1 wrong answer\n");
    EXPECT_EQ(full.err, "judge: /dev/full: cannot be written: No space left on device\n");
}

// Without /proc judge finds the checker and visualize beside itself, by
// the path it was started by, and never in the current folder, whose
// checker would find every plan ok.
TEST(JudgeTest, FindsItsProgramsWithoutProc)
{
#ifdef UNDER_SANITIZERS
    GTEST_SKIP() << "the sanitizers' run time needs /proc";
#endif
    Scratch files;
    const std::string tests = files.path("tests"), outputs = files.path("outputs"), here = files.path("here");
    ASSERT_EQ(prepare(tests, {"--tests", "2", "--seed", "1", "--pairs", "5", "--plans"}).exitCode, 0);
    mkdir(outputs.c_str(), 0755);
    rename((tests + "/01.plan").c_str(), (outputs + "/01").c_str());
    files.write("outputs/02", "50 50\r\n");
    mkdir(here.c_str(), 0755);
    for (const char* program : {"checker", "visualize"}) {
        files.write("here/" + std::string(program), "#!/bin/sh\nprintf 'ok  \\r\\n'\n");
        chmod(files.path("here/" + std::string(program)).c_str(), 0755);
    }
    const std::string page = files.path("page.html");
    RunResult run = runTool("judge", {tests, outputs, "--html", page}, {}, [&] {
        if (chdir(here.c_str()) == 0)
            hideProc();
    });
    if (run.exitCode == noNamespace)
        GTEST_SKIP() << "no mount namespace without /proc can be made here";
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find("  ", run.out.find("02  ") + 4)), "01  ok\n02  wrong answer");
    EXPECT_NE(readFileIfAny(page).value_or("").find("<svg"), std::string::npos) << "the picture of test 02";
}

// What the page shows of a contestant's output and of file names is text:
// <, >, & and quotes escaped in the title, the rows, the pictures and the
// lines that stand for a picture, never taken for markup.
TEST(JudgeTest, ThePageEscapesWhatItShows)
{
    Scratch files;
    const std::string marks = "<&>\"'";
    const std::string escaped = "&lt;&amp;&gt;&quot;'";
    const std::string tests = files.path("tests" + marks), outputs = files.path("outputs" + marks);
    const std::string page = files.path("page.html");
    ASSERT_EQ(prepare(tests, {"--tests", "2", "--seed", "1", "--pairs", "5"}).exitCode, 0);
    mkdir(outputs.c_str(), 0755);
    files.write("outputs" + marks + "/01", marks + " 1\r\n");
    RunResult run = runTool("judge", {tests, outputs, "--html", page});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string html = readFileIfAny(page).value_or("");
    EXPECT_EQ(html.find(marks), std::string::npos) << "nothing shown as it is";
    const std::string rowOf01 =
        "<td>presentation error</td><td>Вместо &quot;" + escaped + "&quot; ожидалось целое число</td>";
    EXPECT_NE(html.find(rowOf01), std::string::npos) << html;
    const std::string rowOf02 = "<td>Отсутствует файл " + files.path("outputs") + escaped + "/02</td>";
    EXPECT_NE(html.find(rowOf02), std::string::npos) << html;
    EXPECT_NE(html.find("<title>judge " + files.path("outputs") + escaped + "</title>"), std::string::npos);
    const size_t picture = html.find("<svg"), pictureEnd = html.find("</svg>");
    ASSERT_NE(picture, std::string::npos);
    EXPECT_NE(html.substr(picture, pictureEnd - picture).find("&quot;" + escaped + "&quot;"), std::string::npos)
        << "the checker's comment in the picture";
    EXPECT_NE(html.find("<p>no picture: "), std::string::npos);
    EXPECT_NE(html.find(files.path("outputs") + escaped + "/02: cannot be read"), std::string::npos)
        << "what visualize said of the missing output";
}

// A broken call is one line on standard error and exit 2, before any run.
TEST(JudgeTest, ABrokenCallRunsNothing)
{
    ScriptedSet set({"reply 0"});
    const std::string& tests = set.tests;
    const struct Case {
        std::vector<std::string> options;
        std::string firstWords;
    } cases[] = {
        {{tests, set.files.path("none")}, "judge: " + set.files.path("none") + ": no outputs folder there"},
        {{tests, set.checker}, "judge: " + set.checker + ": no outputs folder there"},
        {{tests, set.outputs, "--checker", set.outputs}, "judge: " + set.outputs + ": no checker to run there"},
        {{tests, set.outputs, "--checker", tests + "/01"}, "judge: " + tests + "/01: no checker to run there"},
        {{tests, set.outputs, "--html", set.files.path("none/page.html")},
         "judge: " + set.files.path("none/page.html")},
        {{tests, set.outputs, "--timeout", "0"}, "judge: --timeout: 0 is not allowed"},
        {{tests, set.outputs, "--timeout", "0.0009"}, "judge: --timeout: 0.0009 is not allowed"},
        {{tests, set.outputs, "--timeout", "86400.001"}, "judge: --timeout: 86400.001 is not allowed"},
        {{tests, set.outputs, "--timeout", "1e3"}, "judge: --timeout: 1e3 is not allowed"},
        {{tests, set.outputs, "--timeout", "-1"}, "judge: --timeout: -1 is not allowed"},
        {{tests, set.outputs, "--timeout", "."}, "judge: --timeout: . is not allowed"},
        {{tests, set.outputs, "--timeout", ""}, "judge: --timeout:  is not allowed"},
        {{tests, set.outputs, "--jobs", "0"}, "judge: --jobs: 0 is not allowed"},
        {{tests, set.outputs, "--jobs", "257"}, "judge: --jobs: 257 is not allowed"},
        {{tests, set.outputs, "--jobs", "-1"}, "judge: --jobs: -1 is not allowed"},
        {{tests, set.outputs, "--jobs"}, "judge: option --jobs needs a value (N); see judge --help"},
        {{tests, set.outputs, "--jobz", "2"}, "judge: unknown option --jobz; see judge --help"},
        {{tests}, "judge: missing <outputs folder>; see judge --help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        RunResult run = runTool("judge", c.options);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(c.firstWords, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // The edges themselves are allowed.
    for (std::vector<std::string> options :
         {std::vector<std::string>{"--timeout", "86400", "--jobs", "256"}, {"--timeout", "0.001", "--jobs", "1"}}) {
        RunResult run = set.judge(options);
        EXPECT_NE(run.exitCode, 2) << testing::PrintToString(options) << run.err;
        EXPECT_EQ(run.err, "");
    }
}

} // namespace
