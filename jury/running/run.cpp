#include "jury/running/run.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace {

// The process groups of the programs running now, 0 in a free slot.
// Atomics, as a signal handler reads them.
std::atomic<pid_t> runningGroups[runSlots];
std::atomic<bool> abandoned{false};

void killRunning()
{
    for (std::atomic<pid_t>& group : runningGroups) {
        pid_t leader = group.load();
        if (leader > 0)
            kill(-leader, SIGKILL);
    }
}

bool hasEnded(pid_t child)
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

// Reads the child's output until it has ended and its output is closed, or
// until the time limit; the child is left to be reaped. Its process group
// is killed when it ends or at the time limit. The child is polled at short
// steps as well as its output, so that a straggler that holds the output
// open does not outlive it.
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

// Starts the program in a process group of its own, with its standard
// output on output: 0 and its number in child, or the error of the start.
int spawnInGroup(const ProgramCall& call, int output, pid_t& child)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    if (call.errors == Errors::Kept)
        posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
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
    for (const std::string& a : call.argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int error = posix_spawn(&child, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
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

void endOnInterrupt(int signal)
{
    abandonRuns();
    std::signal(signal, SIG_DFL);
    raise(signal);
}

} // namespace

ProgramRun runWithin(const ProgramCall& call, unsigned slot)
{
    ProgramRun run;
    int ends[2];
    // Close-on-exec: a pipe made by one worker must not leak into the
    // program another worker starts, or its end would never be seen.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        run.value = errno;
        return run;
    }
    pid_t child;
    int error = spawnInGroup(call, ends[1], child);
    close(ends[1]);
    if (error != 0) {
        close(ends[0]);
        run.value = error;
        return run;
    }
    std::atomic<pid_t>& group = runningGroups[slot];
    group.store(child);
    if (abandoned.load())
        kill(-child, SIGKILL);
    run.end = ProgramRun::Exited;
    collect(child, ends[0], call.limit, call.keep, run);
    close(ends[0]);
    group.store(0); // before the reaping: until then no other process can take the number
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (run.end == ProgramRun::TimedOut)
        return run;
    run.end = WIFEXITED(status) ? ProgramRun::Exited : ProgramRun::Signalled;
    run.value = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
    return run;
}

void abandonRuns()
{
    abandoned = true;
    killRunning();
}

bool runsAbandoned()
{
    return abandoned.load();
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
