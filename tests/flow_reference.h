// The solver's first form, kept as the reference it is checked against: the
// answer as a minimum flow in time, by Dinic's algorithm. Slow on some
// shapes (its phases grow with the chains' length), exact on all.
#pragma once

#include <cstdint>
#include <vector>

#include "checker/testdescription.h"

// The smallest total of microphones of a well-formed test.
int64_t minimumFlowTotal(const std::vector<PerformerEvent>& sequence);
