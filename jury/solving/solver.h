// The smallest total of microphones for which some plan passes the checker,
// and such a plan.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/testdescription.h"

struct Plan {
    int64_t left = 0;
    int64_t right = 0;
    std::vector<int> picks; // 0 or 1 for each entrance, in order
};

// sequence must be a well-formed test: every exit follows an entrance of the
// same performer, and everyone has left at the end.
Plan solve(const std::vector<PerformerEvent>& sequence);

// The plan as a contestant's output file.
std::string planText(const Plan& plan);

// The answer file of a test whose smallest plan this is: its total.
std::string answerText(const Plan& plan);
