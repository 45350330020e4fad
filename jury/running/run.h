// Running a program as a judge runs one: no standard input, in a process
// group of its own that goes with it, within a time limit, and as much of its
// standard output kept as asked. The process knows the groups it runs, so
// that a stop, or a caller that gives up, ends them all: a run is recorded
// in the same step as it starts, and its end is seen as it happens.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// How a program ran: how it ended and what it wrote on standard output.
struct ProgramRun {
    enum End { Exited, Signalled, TimedOut, NotStarted } end = NotStarted;
    int value = 0;         // the exit code, the signal or the error number
    std::string out;       // its first bytes, as many as were to be kept
    bool overlong = false; // it wrote more than that
};

// What becomes of a program's standard error: the caller's own, or the same
// pipe as its standard output.
enum class Errors { Shown, Kept };

struct ProgramCall {
    std::vector<std::string> argv; // argv[0] is the program's path
    std::chrono::milliseconds limit;
    size_t keep; // the bytes of standard output kept
    Errors errors = Errors::Shown;
};

// The most programs running at once: each stands in a slot of its own in
// the table of the running process groups.
inline constexpr unsigned runSlots = 256;

// Runs the program and waits for it; slot is below runSlots and held by no
// other run meanwhile. Its process group is killed when it ends (whatever
// it left running goes with it) or at the time limit. The program starts
// with the caller's signal mask and with SIGPIPE and SIGXFSZ at their
// defaults. Once the runs are abandoned, none starts: the run is
// NotStarted, with ECANCELED.
ProgramRun runWithin(const ProgramCall& call, unsigned slot);

// Kills every program running now, once those on their way to their record
// are recorded, and starts none from now on. Safe in a signal handler.
void abandonRuns();
bool runsAbandoned();

// From here on every stop signal (jury/common/stops.h) that is not ignored
// kills the running programs' process groups before it ends this process,
// whatever the thread it comes to and whatever the moment, a program's
// start included; and a closed standard output is a write error, not a
// silent SIGPIPE.
void guardSignals();

// How a run ended, as a person reads it: "exit code 1", "killed by signal
// 9", "killed after 10 s" for a limit of 10 seconds, "cannot be started: ...".
std::string endOf(const ProgramRun& run, std::chrono::milliseconds limit);
