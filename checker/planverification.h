// The main body: the contestant's plan replayed against the test and the
// jury's total.
#pragma once

#include <stdint.h>

#include "checker/testdescription.h"

// The counts are kept exactly, in 64 bits: a contestant's values near the
// 32-bit edges can neither wrap a wrong plan into a right one nor stop the run.
// Exported for a picture of the check, which shows the counts and the
// total the check reached and replays the plan on the same table.
extern int64_t leftMicrophones;
extern int64_t rightMicrophones;
extern int32_t juryTotal;
extern uint8_t hasMicrophone[maxPerformer + 1]; // by performer number, from 1: 1 or 0

// The comment of an ok plan whose total is below the jury's: it is followed
// by "S м/ф вместо J".
inline constexpr ShortText betterThanJury = "Решение лучше чем у жюри: "_cp;

[[noreturn]] void verifyPlan();

// The replay's one rule of moving microphones, apart from its tests, so that
// a picture of the check can replay what it read: an entrance takes picked
// (0 or 1) microphones from its wing, the performer keeping whether he took
// one; an exit puts his microphone down in the wing left to.
void moveAtEntrance(const PerformerEvent& event, int32_t picked);
void moveAtExit(const PerformerEvent& event);
