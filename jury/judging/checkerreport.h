// The checker's report read back: a run of the checker gives its test the
// checker's verdict when its exit code and its standard output agree and
// have the form the checker writes (harness/consolereport.h for a verdict,
// platform/runtimestop.h for a run-time stop); any other run is one that
// gave no verdict to trust, told with how it ended and what it wrote.
#pragma once

#include <chrono>
#include <cstddef>

#include "jury/judging/judging.h"
#include "jury/running/run.h"

// A checker's report is at most a verdict text and a line of a text's
// capacity; this keeps that and a long look at anything else.
inline constexpr size_t reportBytes = 4096;

// The test that a run of the checker judged, its name left empty; limit is
// the run's time limit, which a run killed at it names.
JudgedTest judgedFrom(const ProgramRun& run, std::chrono::milliseconds limit);
