// The signals that stop a tool: every one whose default action ends the
// process and that a handler may catch (SIGKILL and SIGSTOP cannot be),
// those another process sends (SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGALRM,
// SIGUSR1, the real-time ones, ...) and those of a fault (SIGSEGV, SIGABRT,
// ...), which kill(2) can send as well.
#pragma once

#include <csignal>

// The set, built once.
const sigset_t& stopSignals();

// While one lives, the stop signals are held back from the calling thread:
// one that arrives meanwhile takes effect as soon as it goes, so that what
// is done under it (a file written and renamed, a run started and
// recorded) is done whole or not at all. A fault of the thread itself
// still ends it at once, as the system does with a held fault.
class StopsHeld {
public:
    StopsHeld();
    ~StopsHeld();
    StopsHeld(const StopsHeld&) = delete;
    StopsHeld& operator=(const StopsHeld&) = delete;

    // The thread's signal mask before, for a program started meanwhile.
    const sigset_t& before() const { return before_; }

private:
    sigset_t before_;
};

// For a tool that works in steps, each to be done whole: from here on the
// stop signals are held back from the process for the rest of its run (it
// has one thread), and a stop that comes waits in stopPending until the
// tool, between two steps, undoes what it has done and lets the stop end
// it with takePendingStop. A stop that comes after the last step's check
// is lost with the exit.
void holdStops();
bool stopPending();
void takePendingStop();
