#include "checker/testdescription.h"

#include "checker/eventline.h"
#include "checker/messages.h"

#include "harness/checkstream.h"
#include "harness/conclusion.h"
#include "platform/layout.h"
#include "platform/runtimestop.h"
#include "textutil/parseinteger.h"
#include "textutil/simd.h"
#include "textutil/textutil.h"

alignas(pageSize) AFTER_SMALL_VARIABLES PerformerEvent events[maxEvents + 1]; // 12 KB: three pages
int32_t eventPairCount;
int32_t moment;

int32_t eventCount()
{
    return checkedMultiply(2, eventPairCount, "eventCount");
}

// Eight event words at a time: each lane adds its entrance bit, at most
// maxEvents / 8 a lane, far below 2^16.
int32_t entrancesOf(int32_t count)
{
    int32_t entrances = 0;
    int32_t m = 1;
#if CHECKER_SSE2
    __m128i lanes = _mm_setzero_si128();
    for (; m + 8 <= count + 1; m += 8) {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(events + m));
        lanes = _mm_add_epi16(lanes, _mm_and_si128(_mm_srli_epi16(words, entersShift), _mm_set1_epi16(1)));
    }
    alignas(16) uint16_t sums[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), lanes);
    for (uint16_t sum : sums)
        entrances += sum;
#endif
    for (; m <= count; m++)
        entrances += events[m].enters;
    return entrances;
}

PerformerEvent& eventAt(int32_t index)
{
    return events[checkedIndex(index, 1, maxEvents, "events[moment]")];
}

namespace {

// An event line's fields, each compared whole (a missing one is empty
// text), and its performer's number.
struct EventFields {
    bool enters;
    ParsedInteger performer;
    bool fromLeft, sings;
};

[[noreturn, gnu::cold, gnu::noinline]] void failPerformerNumber()
{
    concludeCheck(Verdict::Failure, badPerformerMessage());
}

// Fields are separated by spaces alone: a tab belongs to its field.
// Inline, so that the fields of a line taken in place stay in registers.
[[gnu::always_inline]] inline void storeEvent(PerformerEvent& event, const EventFields& fields)
{
    const int16_t value = checkedStore<int16_t>(fields.performer.value, "events[moment].performer");
    if (fields.performer.errorPosition != 0)
        failPerformerNumber();
    event = {.performer = static_cast<uint16_t>(storedPerformer(value) & 0x3FF),
             .enters = fields.enters,
             .fromLeft = fields.fromLeft,
             .sings = fields.sings,
             .unused = 0};
}

// A line read and split field by field, each field taken as it comes into
// one text: out of line, so that the loop's frame holds no texts, and with
// few of its own, so that the run touches fewer pages of stack.
[[gnu::noinline]] void readEventLineGeneral(PerformerEvent& event)
{
    ShortText text = inputStream.readLine(), field;
    EventFields fields;
    splitAt(text, ' ', field, text);
    fields.enters = field == entranceSign;
    splitAt(text, ' ', field, text);
    fields.performer = parseInteger(field);
    splitAt(text, ' ', field, text);
    fields.fromLeft = field == leftWing;
    splitAt(text, ' ', field, text);
    fields.sings = field == singsWord;
    storeEvent(event, fields);
}

// A line taken in place that is not the usual one, split into its words:
// out of line, so that the loop over the usual ones has the registers to
// itself.
[[gnu::noinline]] void storeOtherLineInPlace(PerformerEvent& event, const LineInPlace& line)
{
    line.splitWords<4>([&](const TextView(&words)[4]) __attribute__((always_inline)) {
        storeEvent(event,
                   {words[0] == entranceSign, line.integerOf(words[1]), words[2] == leftWing, words[3] == singsWord});
    });
}

// A line taken in place, its fields straight from the reader's block.
[[gnu::always_inline]] inline void storeLineInPlace(PerformerEvent& event, const LineInPlace& line)
{
    UsualLine usual;
    if (isUsualLine(line, usual)) {
        event = usualEvent(usual);
        return;
    }
    storeOtherLineInPlace(event, line);
}

// The lines from events[first] on that lie whole in the reader's block, at
// most most of them; how many. Out of line, so that the loop has the
// registers to itself.
[[gnu::noinline]] int32_t takeEventLinesInPlace(int32_t first, int32_t most)
{
    PerformerEvent* next = events + first;
    return inputStream.takeLinesInPlace(
        most,
        [&next](const LineInPlace& line) __attribute__((always_inline)) {
            UsualLine usual;
            if (!isUsualLine(line, usual))
                return false;
            *next++ = usualEvent(usual);
            return true;
        },
        [&next](const LineInPlace& line) __attribute__((always_inline)) { storeLineInPlace(*next++, line); });
}

} // namespace

void readTestDescription()
{
    inputStream.readNumber(); // not used by the check
    eventPairCount = inputStream.readNumber();
    inputStream.endAfterBlanks(); // the first event line starts at its first non-blank
    const int32_t count = eventCount();
    // Most lines lie whole in the reader's block: runs of them are taken
    // there in one pass, never past the end of the table. The line that
    // ends a run is read and split field by field, and meets the range stop
    // at the table's end.
    moment = 1;
    while (moment <= count) {
        moment += takeEventLinesInPlace(moment, (count < maxEvents ? count : maxEvents) - moment + 1);
        if (moment <= count)
            readEventLineGeneral(eventAt(moment++));
    }
}
