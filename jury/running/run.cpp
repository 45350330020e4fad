#include "jury/running/run.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <system_error>
#include <time.h>
#include <unistd.h>

#include "jury/common/stops.h"

extern char** environ;

namespace {

// The process groups of the programs running now, 0 in a free slot; and
// how many runs are between their look at `abandoned` and the record of
// their group. Atomics, as a signal handler reads them.
std::atomic<pid_t> runningGroups[runSlots];
std::atomic<bool> abandoned{false};
std::atomic<int> starting{0};

void killRunning()
{
    for (std::atomic<pid_t>& group : runningGroups) {
        pid_t leader = group.load();
        if (leader > 0)
            kill(-leader, SIGKILL);
    }
}

// Until no run is on its way to its record, which takes as long as a
// process takes to start. Safe in a signal handler.
void waitForStarts()
{
    while (starting.load() > 0) {
        const timespec pause = {0, 100'000};
        nanosleep(&pause, nullptr);
    }
}

bool hasEnded(pid_t child)
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

// A descriptor that is readable once the child has ended, so that its end
// is seen as it happens; -1 where the system gives none (before Linux 5.3,
// or a sandbox that forbids it), and the child is then looked at in short
// steps. It is close-on-exec.
int descriptorOf(pid_t child)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, child, 0));
#else
    return -1;
#endif
}

// Reads the child's output until it has ended and its output is closed, or
// until the time limit; the child is left to be reaped. Its process group
// is killed when it ends or at the time limit, so that a straggler that
// holds the output open does not outlive it.
void collect(pid_t child, int output, std::chrono::milliseconds limit, size_t keep, ProgramRun& run)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    constexpr std::chrono::milliseconds step{10};
    const int ending = descriptorOf(child);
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
            break;
        }
        // The output while it is open, and the child's end until it is seen.
        pollfd watched[2];
        nfds_t count = 0;
        if (reading)
            watched[count++] = {output, POLLIN, 0};
        if (!ended && ending >= 0)
            watched[count++] = {ending, POLLIN, 0};
        const bool stepwise = !ended && ending < 0;
        const int wait = static_cast<int>((stepwise ? std::min(left, step) : left).count());
        if (poll(watched, count, wait) <= 0 || !reading || watched[0].revents == 0)
            continue;
        ssize_t got = read(output, block, sizeof block);
        if (got > 0) {
            size_t room = keep - std::min(keep, run.out.size());
            run.out.append(block, std::min(room, static_cast<size_t>(got)));
            run.overlong = run.overlong || static_cast<size_t>(got) > room;
        } else if (got == 0 || errno != EINTR) {
            reading = false;
        }
    }
    if (ending >= 0)
        close(ending);
}

// Starts the program in a process group of its own, with its standard
// output on output and the signal mask `mask`: 0 and its number in child,
// or the error of the start.
int spawnInGroup(const ProgramCall& call, int output, const sigset_t& mask, pid_t& child)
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
    posix_spawnattr_setsigmask(&attributes, &mask);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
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

// Starts the program and records its group in the slot, as one step: a
// stop of this thread waits until the group is recorded, and one handled in
// another thread waits for it (abandonRuns), so that no run can start
// unseen by the stop. Once the runs are abandoned none starts.
int startRecorded(const ProgramCall& call, int output, unsigned slot, pid_t& child)
{
    const StopsHeld held;
    starting++;
    int error = ECANCELED;
    if (!abandoned.load()) {
        error = spawnInGroup(call, output, held.before(), child);
        if (error == 0)
            runningGroups[slot].store(child);
    }
    starting--;
    return error;
}

// Every running group is ended, then the stop ends the process as it would
// have: its own action again, and the signal once more, which waits until
// this handler returns.
void endOnStop(int signal)
{
    const int saved = errno;
    abandonRuns();
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    raise(signal);
    errno = saved;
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
    int error = startRecorded(call, ends[1], slot, child);
    close(ends[1]);
    if (error != 0) {
        close(ends[0]);
        run.value = error;
        return run;
    }
    std::atomic<pid_t>& group = runningGroups[slot];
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
    waitForStarts();
    killRunning();
}

bool runsAbandoned()
{
    return abandoned.load();
}

void guardSignals()
{
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction guard = {};
    guard.sa_handler = endOnStop;
    guard.sa_mask = stopSignals(); // one stop at a time
    guard.sa_flags = SA_RESTART;
    for (int signal = 1; signal < NSIG; signal++) {
        struct sigaction current;
        if (sigismember(&stopSignals(), signal) == 1 && sigaction(signal, nullptr, &current) == 0 &&
            current.sa_handler != SIG_IGN) // one that is ignored (nohup) stays so
            sigaction(signal, &guard, nullptr);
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
