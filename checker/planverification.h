// The main body: the contestant's plan replayed against the test and the
// jury's total.
#pragma once

#include <cstdint>

// The counts are kept exactly, in 64 bits: a contestant's values near the
// 32-bit edges can neither wrap a wrong plan into a right one nor stop the run.
extern int64_t leftMicrophones;
extern int64_t rightMicrophones;
extern int32_t juryTotal;
extern bool hasMicrophone[1000 + 1]; // by performer number, 1 to 1000
extern int32_t pickedUp;

[[noreturn]] void verifyPlan();
