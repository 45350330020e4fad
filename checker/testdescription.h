// The test's input file: two integers, the second the number of event pairs,
// then one event line for each of twice that many events.
#pragma once

#include <stdint.h>

struct PerformerEvent {
    bool enters;       // comes on stage; false: leaves it
    bool fromLeft;     // at the left wing, entered from or left to
    bool sings;        // looked at only at an entrance
    int16_t performer; // the performer's number; the check needs 1 to maxPerformer
};

inline constexpr int32_t maxEvents = 6000;
inline constexpr int32_t maxPerformer = 1000; // performers are numbered 1 to maxPerformer

// Indexed 1 to maxEvents, in the order of the file; index 0 is unused.
extern PerformerEvent events[maxEvents + 1];
extern int32_t eventPairCount;
extern int32_t moment; // the number of the current event, from 1

// 2 × eventPairCount, with the overflow stop outside the 32-bit range.
int32_t eventCount();

// The event at moment, with the range stop beyond the table.
PerformerEvent& eventAt(int32_t moment);

void readTestDescription();
