// The test's input file: two integers, the second the number of event pairs,
// then one event line for each of twice that many events.
#pragma once

#include <stdint.h>

#include "textutil/shorttext.h"

// Two bytes an event, so that the 6000 events of a test touch three pages.
struct PerformerEvent {
    uint16_t performer : 10; // 1 to maxPerformer, or performerOutsideTable for any other number
    uint16_t enters : 1;     // comes on stage; 0: leaves it
    uint16_t fromLeft : 1;   // at the left wing, entered from or left to
    uint16_t sings : 1;      // looked at only at an entrance
    // Stored as 0, so that a record is written whole, never read first: a
    // read would map the page before the write copies it, two faults a page.
    uint16_t unused : 3;
};

// An event's fields as one word, for a loop that takes them apart itself
// with no branch: the performer in the low bits, then one bit each.
inline constexpr uint32_t performerBits = 0x3FF, entersShift = 10, fromLeftShift = 11, singsShift = 12;

constexpr uint32_t wordOf(const PerformerEvent& event)
{
    return __builtin_bit_cast(uint16_t, event);
}

// The fields from the lowest bit up, as the x86-64 ABI lays them out (a
// compiler that cannot take a bit-field's bits apart at compile time
// leaves the check to the behaviour tests, which read every event so).
#if !defined(__clang__)
static_assert(wordOf({.performer = 1000, .enters = 1, .fromLeft = 0, .sings = 1, .unused = 0}) ==
                  (1000 | 1 << entersShift | 1 << singsShift) &&
              wordOf({.performer = 0, .enters = 0, .fromLeft = 1, .sings = 0, .unused = 0}) == 1 << fromLeftShift);
#endif

inline constexpr int32_t maxEvents = 6000;
inline constexpr int32_t maxEventPairs = maxEvents / 2;
inline constexpr int32_t maxPerformer = 1000; // performers are numbered 1 to maxPerformer
static_assert(maxPerformer < 1 << 10, "a performer's number fills the ten bits of its field");

// The performer field of a number read from the file: a number outside 1 to
// maxPerformer is stored as performerOutsideTable, which fits the field and
// meets the range stop when the replay comes to it.
inline constexpr uint16_t performerOutsideTable = 0;

constexpr uint16_t storedPerformer(int32_t number)
{
    return number >= 1 && number <= maxPerformer ? static_cast<uint16_t>(number) : performerOutsideTable;
}

// The words of an event line, each compared whole. The checker takes any
// sign but entranceSign for an exit, any wing but leftWing for the right
// one and any song word but singsWord for silence; the jury writes the
// other word of each pair.
inline constexpr ShortText entranceSign = "+"_cp, exitSign = "-"_cp;
inline constexpr ShortText leftWing = "Л"_cp, rightWing = "П"_cp;
inline constexpr ShortText singsWord = "Д"_cp, silentWord = "Н"_cp;

// Indexed 1 to maxEvents, in the order of the file; index 0 is unused.
extern PerformerEvent events[maxEvents + 1];
extern int32_t eventPairCount;
extern int32_t moment; // the number of the event line being read, from 1

// 2 × eventPairCount, with the overflow stop outside the 32-bit range.
int32_t eventCount();

// How many of events[1] to events[count] are entrances; count at most
// maxEvents.
int32_t entrancesOf(int32_t count);

// The event at moment, with the range stop beyond the table.
PerformerEvent& eventAt(int32_t moment);

void readTestDescription();
