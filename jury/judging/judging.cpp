#include "jury/judging/judging.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "checker/planverification.h"
#include "harness/verdict.h"
#include "jury/common/cli.h"
#include "jury/common/text.h"
#include "jury/pictures/picture.h"
#include "platform/runtimestop.h"
#include "textutil/display.h"
#include "textutil/shorttext.h"

extern char** environ;

namespace {

bool isTestName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool startsWith(const std::string& text, const std::string& head)
{
    return text.compare(0, head.size(), head) == 0;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The process groups of the programs running now, one slot a worker and
// one for the pictures, so that an interrupt or a failed output can end
// them; 0 in a free slot. Atomics, as a signal handler reads them.
std::atomic<pid_t> runningGroups[mostJobs + 1];
std::atomic<bool> abandoned{false};

void killRunning()
{
    for (std::atomic<pid_t>& group : runningGroups) {
        pid_t leader = group.load();
        if (leader > 0)
            kill(-leader, SIGKILL);
    }
}

// How a program ran: how it ended and what it wrote on standard output.
struct ProgramRun {
    enum End { Exited, Signalled, TimedOut, NotStarted } end = NotStarted;
    int value = 0;         // the exit code, the signal or the error number
    std::string out;       // its first bytes, as many as were to be kept
    bool overlong = false; // it wrote more than that
};

bool hasEnded(pid_t child)
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

// Reads the child's output until it has ended and its output is closed, or
// until the time limit; the child is left to be reaped. Its process group
// is killed when it ends (whatever it left running goes with it) or at the
// time limit. The child is polled at short steps as well as its output, so
// that a straggler that holds the output open does not outlive it.
void collect(pid_t child, int output, std::chrono::milliseconds limit, size_t keep, ProgramRun& run)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    constexpr std::chrono::milliseconds step{10};
    bool reading = true, ended = false;
    char block[4096];
    while (reading || !ended) {
        if (!ended && hasEnded(child)) {
            ended = true;
            kill(-child, SIGKILL);
            continue;
        }
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            run.end = ProgramRun::TimedOut;
            kill(-child, SIGKILL);
            kill(child, SIGKILL); // also when it left its group
            return;
        }
        pollfd ready = {output, POLLIN, 0};
        int wait = static_cast<int>(std::min(left, step).count());
        if (poll(&ready, reading ? 1 : 0, wait) <= 0 || !reading)
            continue;
        ssize_t count = read(output, block, sizeof block);
        if (count > 0) {
            size_t room = keep - std::min(keep, run.out.size());
            run.out.append(block, std::min(room, static_cast<size_t>(count)));
            run.overlong = run.overlong || static_cast<size_t>(count) > room;
        } else if (count == 0 || errno != EINTR) {
            reading = false;
        }
    }
}

// What becomes of a program's standard error: judge's own, or the same pipe
// as its standard output.
enum class Errors { Shown, Kept };

// Runs the program with no standard input, in a process group of its own,
// within the time limit, and keeps at most keep bytes of its standard output.
ProgramRun runWithin(const std::vector<std::string>& argv, std::chrono::milliseconds limit, size_t keep,
                     std::atomic<pid_t>& slot, Errors errors = Errors::Shown)
{
    ProgramRun run;
    int ends[2];
    // Close-on-exec: a pipe made by one worker must not leak into the
    // program another worker starts, or its end would never be seen.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        run.value = errno;
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    if (errors == Errors::Kept)
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // Ignored here (a write fails instead), and an ignored signal stays so across exec.
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t child;
    int error = posix_spawn(&child, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (error != 0) {
        close(ends[0]);
        run.value = error;
        return run;
    }
    slot.store(child);
    if (abandoned.load())
        kill(-child, SIGKILL);
    run.end = ProgramRun::Exited;
    collect(child, ends[0], limit, keep, run);
    close(ends[0]);
    slot.store(0); // before the reaping: until then no other process can take the number
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (run.end == ProgramRun::TimedOut)
        return run;
    run.end = WIFEXITED(status) ? ProgramRun::Exited : ProgramRun::Signalled;
    run.value = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
    return run;
}

// "10", "1.5", "0.25": whole milliseconds as seconds.
std::string secondsText(std::chrono::milliseconds limit)
{
    std::string text = std::to_string(limit.count() / 1000);
    if (limit.count() % 1000 != 0) {
        std::string fraction = std::to_string(1000 + limit.count() % 1000).substr(1);
        text += "." + fraction.substr(0, fraction.find_last_not_of('0') + 1);
    }
    return text;
}

// The checker's console report: the verdict's text, then a line of one
// blank, the comment, a blank and CR LF, that line cut at a text's capacity.
// The comment, when the report has this form for that verdict text.
std::optional<std::string> commentOfReport(const std::string& report, const ShortText& verdictText)
{
    if (!startsWith(report, bytesOf(verdictText) + " "))
        return std::nullopt;
    const std::string line = report.substr(verdictText.length);
    const std::string end = " \r\n";
    if (line.size() <= ShortText::capacity && line.size() > end.size() && endsWith(line, end))
        return line.substr(1, line.size() - 1 - end.size());
    if (line.size() != ShortText::capacity)
        return std::nullopt;
    // A long comment: the cut may have kept the first bytes of the line's end.
    std::string comment = line.substr(1);
    for (size_t kept : {size_t{2}, size_t{1}})
        if (endsWith(comment, end.substr(0, kept))) {
            comment.resize(comment.size() - kept);
            break;
        }
    return comment;
}

// "Runtime error 201 at LOCATION." and CR LF, for a run that ended with 201.
bool isRuntimeStopLine(const std::string& report, int exitCode)
{
    const std::string head = runtimeStopHead + std::to_string(exitCode) + runtimeStopAt, end = ".\r\n";
    return report.size() > head.size() + end.size() && startsWith(report, head) && endsWith(report, end) &&
           report.find_first_of("\r\n") == report.size() - 2;
}

struct CheckerVerdict {
    Verdict verdict;
    ShortText text;
    Outcome outcome;
};

constexpr CheckerVerdict checkerVerdicts[] = {
    {Verdict::Ok, okText, Outcome::Ok},
    {Verdict::WrongAnswer, wrongAnswerText, Outcome::WrongAnswer},
    {Verdict::PresentationError, presentationErrorText, Outcome::PresentationError},
    {Verdict::Failure, failureText, Outcome::Failure},
};

// The outcome of an exit code and a report that agree and have the
// checker's form.
std::optional<JudgedTest> checkerVerdictOf(int exitCode, const std::string& report)
{
    for (RuntimeStop stop : {RuntimeStop::Range, RuntimeStop::Overflow})
        if (exitCode == exitCodeOf(stop) && isRuntimeStopLine(report, exitCode))
            return JudgedTest{"", Outcome::RuntimeStop, report.substr(0, report.size() - 2)};
    for (const CheckerVerdict& v : checkerVerdicts) {
        if (exitCode != exitCodeOf(v.verdict))
            continue;
        std::optional<std::string> comment = commentOfReport(report, v.text);
        if (!comment)
            return std::nullopt;
        bool better = v.outcome == Outcome::Ok && startsWith(*comment, bytesOf(betterThanJury));
        return JudgedTest{"", better ? Outcome::BetterThanJury : v.outcome, *comment};
    }
    return std::nullopt;
}

// A checker's report is at most a verdict text and a line of a text's
// capacity; this keeps that and a long look at anything else.
constexpr size_t reportBytes = 4096;

// How a run ended, as a row says it: "exit code 1", "killed by signal 9",
// "killed after 10 s", "cannot be started: ...".
std::string endOf(const ProgramRun& run, std::chrono::milliseconds limit)
{
    switch (run.end) {
    case ProgramRun::Exited: return "exit code " + std::to_string(run.value);
    case ProgramRun::Signalled: return "killed by signal " + std::to_string(run.value);
    case ProgramRun::TimedOut: return "killed after " + secondsText(limit) + " s";
    case ProgramRun::NotStarted: break;
    }
    return "cannot be started: " + std::generic_category().message(run.value);
}

JudgedTest judgedFrom(const ProgramRun& run, std::chrono::milliseconds limit)
{
    if (run.end != ProgramRun::Exited)
        return {"", run.end == ProgramRun::TimedOut ? Outcome::TimedOut : Outcome::BrokenRun, endOf(run, limit)};
    std::optional<JudgedTest> judged = run.overlong ? std::nullopt : checkerVerdictOf(run.value, run.out);
    if (judged)
        return *judged;
    constexpr size_t shownBytes = 60;
    std::string output = run.overlong
                             ? "over " + std::to_string(reportBytes) + " bytes"
                             : "\"" + run.out.substr(0, shownBytes) + (run.out.size() > shownBytes ? "\"..." : "\"");
    return {"", Outcome::BrokenRun, endOf(run, limit) + ", output " + output + ": not the checker's report"};
}

JudgedTest checkOneTest(const Judging& judging, const std::string& name, std::atomic<pid_t>& slot)
{
    const std::string test = judging.tests + "/" + name;
    ProgramRun run = runWithin({judging.checker, test, judging.outputs + "/" + name, test + ".a"}, judging.timeout,
                               reportBytes, slot);
    JudgedTest judged = judgedFrom(run, judging.timeout);
    judged.name = name;
    return judged;
}

// The workers of one judging; the destructor ends them however the judging
// ends, an exception included, so that no thread outlives it.
class Workers {
public:
    Workers(const Judging& judging, const std::vector<std::string>& names)
        : judging_(judging), names_(names), done_(names.size()), finished_(names.empty())
    {
        unsigned count = static_cast<unsigned>(std::min<size_t>(judging.jobs, names.size()));
        try {
            for (unsigned slot = 0; slot < count; slot++)
                threads_.emplace_back([this, slot] { work(slot); });
        } catch (...) {
            stop();
            throw;
        }
    }

    ~Workers()
    {
        if (!finished_)
            stop();
        for (std::thread& thread : threads_)
            thread.join();
    }

    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // The test at index, once it is done; rethrows what a worker could not handle.
    JudgedTest take(size_t index)
    {
        std::unique_lock<std::mutex> hold(lock_);
        ready_.wait(hold, [&] { return done_[index].has_value() || failure_; });
        if (failure_)
            std::rethrow_exception(failure_);
        finished_ = index + 1 == names_.size();
        return std::move(*done_[index]);
    }

private:
    void stop()
    {
        abandoned = true;
        killRunning();
        for (std::thread& thread : threads_)
            thread.join();
        threads_.clear();
    }

    void work(unsigned slot)
    {
        try {
            for (size_t index; !abandoned.load() && (index = next_++) < names_.size();) {
                JudgedTest test = checkOneTest(judging_, names_[index], runningGroups[slot]);
                std::lock_guard<std::mutex> hold(lock_);
                done_[index] = std::move(test);
                ready_.notify_one();
            }
        } catch (...) {
            std::lock_guard<std::mutex> hold(lock_);
            failure_ = std::current_exception();
            ready_.notify_one();
        }
    }

    const Judging& judging_;
    const std::vector<std::string>& names_;
    std::vector<std::optional<JudgedTest>> done_;
    bool finished_; // every test taken
    std::atomic<size_t> next_{0};
    std::exception_ptr failure_;
    std::mutex lock_;
    std::condition_variable ready_;
    std::vector<std::thread> threads_;
};

void endOnInterrupt(int signal)
{
    abandoned = true;
    killRunning();
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// Control bytes as \xHH, every other byte as it is.
std::string controlsEscaped(const std::string& bytes)
{
    std::string shown;
    char piece[maxShownBytes];
    for (char byte : bytes) {
        auto c = static_cast<unsigned char>(byte);
        if (c < 0x20 || c == 0x7F)
            shown.append(piece, putEscaped(piece, c));
        else
            shown += byte;
    }
    return shown;
}

int exitCodeFor(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Ok: return 0;
    case Outcome::WrongAnswer:
    case Outcome::PresentationError: return exitSomeNotOk;
    case Outcome::BetterThanJury: return exitAnswerFileWrong;
    case Outcome::Failure:
    case Outcome::RuntimeStop:
    case Outcome::TimedOut:
    case Outcome::BrokenRun: break;
    }
    return exitCheckFailed;
}

} // namespace

int exitCodeOf(const JudgedRun& run)
{
    int code = 0; // the codes grow with the gravity of what they say
    for (const JudgedTest& test : run.tests)
        code = std::max(code, exitCodeFor(test.outcome));
    return code;
}

bool listTests(const std::string& folder, std::vector<std::string>& names)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (isTestName(name) && std::filesystem::is_regular_file(entry->path().string() + ".a"))
            names.push_back(name);
    }
    if (error)
        return complain(folder, "cannot be read: " + error.message());
    if (names.empty())
        return complain(folder, "holds no test (files NN with an answer NN.a)");
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return true;
}

bool judgeTests(const Judging& judging, const std::vector<std::string>& names,
                const std::function<bool(const JudgedTest&)>& show, JudgedRun& run)
{
    Workers workers(judging, names);
    for (size_t index = 0; index < names.size(); index++) {
        run.tests.push_back(workers.take(index));
        if (!show(run.tests.back()))
            return false;
    }
    return true;
}

void guardSignals()
{
    std::signal(SIGPIPE, SIG_IGN);
    for (int interrupt : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current;
        if (sigaction(interrupt, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            std::signal(interrupt, endOnInterrupt); // one that is ignored (nohup) stays so
    }
}

unsigned processorCount()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

const char* outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Ok: return "ok";
    case Outcome::BetterThanJury: return "better than the jury's answer: the answer file is wrong";
    case Outcome::WrongAnswer: return "wrong answer";
    case Outcome::PresentationError: return "presentation error";
    case Outcome::Failure: return "failure";
    case Outcome::RuntimeStop: return "run-time stop";
    case Outcome::TimedOut: return "timed out";
    case Outcome::BrokenRun: break;
    }
    return "checker run failed";
}

std::string testRow(const JudgedTest& test, bool terminal)
{
    std::string row = test.name + "  " + outcomeName(test.outcome);
    if (!test.comment.empty())
        row += "  " + (terminal ? readable(test.comment) : controlsEscaped(test.comment));
    return row;
}

std::string summaryLine(const JudgedRun& run)
{
    const Outcome order[] = {
        Outcome::Ok,      Outcome::BetterThanJury, Outcome::WrongAnswer, Outcome::PresentationError,
        Outcome::Failure, Outcome::RuntimeStop,    Outcome::TimedOut,    Outcome::BrokenRun};
    std::string line = std::to_string(run.tests.size()) + (run.tests.size() == 1 ? " test:" : " tests:");
    const char* separator = " ";
    for (Outcome outcome : order) {
        auto count = std::count_if(run.tests.begin(), run.tests.end(),
                                   [&](const JudgedTest& t) { return t.outcome == outcome; });
        if (count > 0) {
            line += separator + std::to_string(count) + " " + outcomeName(outcome);
            separator = ", ";
        }
    }
    return line;
}

namespace {

// The picture of one test as inline SVG without a style sheet of its own,
// or a line saying why there is none.
std::string pictureOf(const std::string& visualize, const Judging& judging, const JudgedTest& judged)
{
    if (judged.outcome == Outcome::TimedOut)
        return "<p>no picture: the check did not end in time</p>\n";
    const std::string test = judging.tests + "/" + judged.name;
    constexpr size_t pictureBytes = size_t{64} << 20; // the largest test draws about 1 MB
    // Its complaint, if any, goes into the page rather than among judge's own.
    ProgramRun run = runWithin({visualize, test, judging.outputs + "/" + judged.name, test + ".a", "--no-style"},
                               judging.timeout, pictureBytes, runningGroups[mostJobs], Errors::Kept);
    size_t start = run.out.find("<svg");
    if (run.end == ProgramRun::Exited && run.value == 0 && !run.overlong && start != std::string::npos)
        return run.out.substr(start);
    std::string said = run.overlong ? "its picture too large" : run.out.substr(0, run.out.find('\n'));
    return "<p>no picture: " + xmlEscaped(visualize) + " ended: " + xmlEscaped(endOf(run, judging.timeout)) +
           (said.empty() ? "" : ": " + xmlEscaped(readable(said))) + "</p>\n";
}

} // namespace

std::string reportPage(const JudgedRun& run, const Judging& judging, const std::string& visualize)
{
    const std::string& tests = judging.tests;
    const std::string& outputs = judging.outputs;
    std::string page = "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>judge " +
                       xmlEscaped(outputs) +
                       "</title>\n<style>\nbody { font-family: sans-serif; margin: 2em; }\n"
                       "table { border-collapse: collapse; }\ntd, th { border: 1px solid #ccc; padding: 2px 8px; "
                       "text-align: left; }\ntr.ok td:nth-child(2) { color: #2ca02c; }\ntr.failed td:nth-child(2) "
                       "{ color: #d62728; }\nsvg { max-width: 100%; height: auto; }\n" +
                       pictureStyleSheet() + "</style>\n</head>\n<body>\n";
    page += "<h1>" + xmlEscaped(outputs) + " against " + xmlEscaped(tests) + "</h1>\n<p id=\"summary\">" +
            xmlEscaped(summaryLine(run)) + "</p>\n<table>\n<tr><th>test</th><th>verdict</th><th>comment</th></tr>\n";
    for (const JudgedTest& t : run.tests) {
        bool ok = t.outcome == Outcome::Ok;
        std::string name = ok ? xmlEscaped(t.name) : "<a href=\"#test-" + t.name + "\">" + xmlEscaped(t.name) + "</a>";
        page += std::string("<tr class=\"") + (ok ? "ok" : "failed") + "\"><td>" + name + "</td><td>" +
                xmlEscaped(outcomeName(t.outcome)) + "</td><td>" + xmlEscaped(readable(t.comment)) + "</td></tr>\n";
    }
    page += "</table>\n";
    for (const JudgedTest& t : run.tests) {
        if (t.outcome == Outcome::Ok)
            continue;
        page += "<h2 id=\"test-" + t.name + "\">" + xmlEscaped(t.name) + ": " + xmlEscaped(outcomeName(t.outcome)) +
                "</h2>\n";
        page += pictureOf(visualize, judging, t);
    }
    return page + "</body>\n</html>\n";
}
