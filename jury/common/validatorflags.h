// The words among a judge's arguments that the output validator takes as
// its own: a problem package's validator_flags (problem.yaml), which the
// judge passes after the three arguments of every call. prepare writes
// them; the adapter reads them.
#pragma once

#include <string>

// Asks the adapter for the picture of each submission, plan.svg in its
// feedback folder, which no judge shows anyone by itself.
inline const std::string picturesFlag = "--pictures";
