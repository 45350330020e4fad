// A run of the checker over a folder of tests, the way a judging system
// makes it: the test list, one run of the real checker binary a test,
// several at once, and the verdict of each test. The checker's report is
// read in checkerreport.h; the rows, the summary and the page a jury reads
// are in page.h.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "jury/running/run.h"

// The verdict of one test. The first six are the checker's own, read from
// a report that has the checker's form and agrees with its exit code; the
// last two are runs that gave no verdict to trust.
enum class Outcome {
    Ok,
    BetterThanJury, // the checker's ok for a plan below the jury's total: the answer file is wrong
    WrongAnswer,
    PresentationError,
    Failure,     // the check itself failed: the test or the answer file is broken
    RuntimeStop, // a guard of the jury's files' limits stopped the check
    TimedOut,    // killed at the time limit
    BrokenRun,   // killed by a signal, not started, or not the checker's report
};

struct JudgedTest {
    std::string name; // "01"
    Outcome outcome;
    std::string comment; // the checker's, in code page 866, or what went wrong with the run
};

struct JudgedRun {
    std::vector<JudgedTest> tests;
};

// judge's exit codes besides 0 (every test ok), 2 (a broken call) and 3 (an
// internal error); the gravest outcome of the run decides.
inline constexpr int exitSomeNotOk = 1;       // a wrong answer or a presentation error
inline constexpr int exitAnswerFileWrong = 4; // a plan better than the jury's answer
inline constexpr int exitCheckFailed = 5;     // a failure, a run-time stop, a timeout or a broken run
int exitCodeOf(const JudgedRun& run);

// The names of the tests in a folder: every file named by digits alone that
// has an answer file NN.a beside it, in numeric order. False, with a line on
// standard error, when the folder cannot be read or holds no test.
bool listTests(const std::string& folder, std::vector<std::string>& names);

// The most runs at once that a judging allows.
inline constexpr unsigned mostJobs = runSlots;

struct Judging {
    std::string checker, tests, outputs;
    std::chrono::milliseconds timeout; // for each run of the checker
    unsigned jobs;                     // runs at once, 1 to mostJobs
};

// Runs `checker TESTS/NN OUTPUTS/NN TESTS/NN.a` for every test, up to
// judging.jobs runs at once, each in a process group of its own that is
// killed when the run ends or times out. Each test is handed to show in the
// order of names as soon as it and all before it are done; when show returns
// false (its output failed) the runs in progress are killed, no more start,
// and judgeTests returns false.
bool judgeTests(const Judging& judging, const std::vector<std::string>& names,
                const std::function<bool(const JudgedTest&)>& show, JudgedRun& run);
