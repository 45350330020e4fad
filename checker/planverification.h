// The main body: the contestant's plan replayed against the test and the
// jury's total.
#pragma once

#include <stdint.h>

#include "checker/messages.h"
#include "checker/testdescription.h"

// The replay's state, and once the check has ended, where it ended: the
// check's own comments are made from it, and a tool that runs the check in
// its own process (a picture of the check, which the judges' adapter
// writes) reads it after the run. The counts
// are kept exactly, in 64 bits: a contestant's values near the 32-bit edges
// can neither wrap a wrong plan into a right one nor stop the run.
struct PlanReplay {
    // The event being replayed, from 1; 0 while the starting counts and the
    // jury's total are read and compared; one past the last event once every
    // event has passed.
    int32_t moment;
    // The starting counts as read, then the microphones in each wing.
    int64_t leftMicrophones, rightMicrophones;
    // The entrance whose test of the stage the plan failed (a singer without
    // a microphone, a wing short); 0 while none has.
    int32_t failedEntrance;
};

extern PlanReplay replay;
extern int32_t juryTotal;
extern uint8_t hasMicrophone[maxPerformer + 1]; // by performer number, from 1: 1 or 0

[[noreturn]] void verifyPlan();

// The replay's one rule of moving microphones, apart from its tests, so that
// a picture of the check can replay what it read: an entrance takes picked
// (0 or 1) microphones from its wing, the performer keeping whether he took
// one; an exit puts his microphone down in the wing left to.
void moveAtEntrance(const PerformerEvent& event, int32_t picked);
void moveAtExit(const PerformerEvent& event);

// The replay's state zeroed, as at the start of a process: for a caller
// that checks a second plan in the same process.
void forgetReplay();
