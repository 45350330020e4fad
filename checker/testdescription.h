// The test's input file: two integers, the second the number of event pairs,
// then one event line for each of twice that many events.
#pragma once

#include <stdint.h>

// Two bytes an event, so that the 6000 events of a test touch three pages.
struct PerformerEvent {
    uint16_t performer : 10; // 1 to maxPerformer; 0 stands for any other number
    uint16_t enters : 1;     // comes on stage; 0: leaves it
    uint16_t fromLeft : 1;   // at the left wing, entered from or left to
    uint16_t sings : 1;      // looked at only at an entrance
    // Stored as 0, so that a record is written whole, never read first: a
    // read would map the page before the write copies it, two faults a page.
    uint16_t unused : 3;
};

inline constexpr int32_t maxEvents = 6000;
inline constexpr int32_t maxPerformer = 1000; // performers are numbered 1 to maxPerformer
static_assert(maxPerformer < 1 << 10, "a performer's number fills the ten bits of its field");

// Indexed 1 to maxEvents, in the order of the file; index 0 is unused.
extern PerformerEvent events[maxEvents + 1];
extern int32_t eventPairCount;
extern int32_t moment; // the number of the current event, from 1

// 2 × eventPairCount, with the overflow stop outside the 32-bit range.
int32_t eventCount();

// The event at moment, with the range stop beyond the table.
PerformerEvent& eventAt(int32_t moment);

void readTestDescription();
