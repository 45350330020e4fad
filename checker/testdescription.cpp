#include "checker/testdescription.h"

#include "harness/checkstream.h"
#include "harness/conclusion.h"
#include "platform/layout.h"
#include "platform/runtimestop.h"
#include "textutil/parseinteger.h"
#include "textutil/textutil.h"

alignas(pageSize) AFTER_SMALL_VARIABLES PerformerEvent events[maxEvents + 1]; // 12 KB: three pages
int32_t eventPairCount;
int32_t moment;

int32_t eventCount()
{
    return checkedMultiply(2, eventPairCount, "eventCount");
}

PerformerEvent& eventAt(int32_t index)
{
    return events[checkedIndex(index, 1, maxEvents, "events[moment]")];
}

namespace {

struct EventFields {
    TextView sign, performer, wing, song;
};

[[noreturn, gnu::cold, gnu::noinline]] void failPerformerNumber()
{
    concludeCheck(Verdict::Failure, "Неверный номер артиста в тесте"_cp);
}

// Fields are separated by spaces alone: a tab belongs to its field. Each
// word is compared whole; a missing field is empty text. Inline, so that
// the fields of a line taken in place stay in registers.
[[gnu::always_inline]] inline void storeEvent(PerformerEvent& event, const EventFields& fields, ParsedInteger performer)
{
    const int16_t value = checkedStore<int16_t>(performer.value, "events[moment].performer");
    if (performer.errorPosition != 0)
        failPerformerNumber();
    event = {.performer = static_cast<uint16_t>(storedPerformer(value) & 0x3FF),
             .enters = fields.sign == entranceSign,
             .fromLeft = fields.wing == leftWing,
             .sings = fields.song == singsWord,
             .unused = 0};
}

ShortText nextField(ShortText& line)
{
    ShortText field;
    splitAt(line, ' ', field, line);
    return field;
}

// A line read and split field by field, in texts of its own: out of line,
// so that the loop's frame holds none of them and the run touches fewer
// pages of stack.
[[gnu::noinline]] void readEventLineGeneral(PerformerEvent& event)
{
    ShortText text = inputStream.readLine();
    ShortText sign = nextField(text), performer = nextField(text), wing = nextField(text), song = nextField(text);
    storeEvent(event, {viewOf(sign), viewOf(performer), viewOf(wing), viewOf(song)}, parseInteger(performer));
}

// The usual line: a performer number of at most four digits, which no range
// stop can meet, and one-byte words compared in one test each.
[[gnu::always_inline]] inline void storeUsualEvent(PerformerEvent& event, const UsualLine& usual)
{
    static_assert(entranceSign.length == 1 && leftWing.length == 1 && singsWord.length == 1, "one-byte words");
    event = {.performer = static_cast<uint16_t>(storedPerformer(usual.number) & 0x3FF),
             .enters = usual.first == static_cast<uint8_t>(entranceSign.bytes[0]),
             .fromLeft = usual.third == static_cast<uint8_t>(leftWing.bytes[0]),
             .sings = usual.fourth == static_cast<uint8_t>(singsWord.bytes[0]),
             .unused = 0};
}

// A line taken in place, its fields straight from the reader's block.
[[gnu::always_inline]] inline void storeLineInPlace(PerformerEvent& event, const LineInPlace& line)
{
    UsualLine usual;
    if (line.isUsual(usual)) {
        storeUsualEvent(event, usual);
        return;
    }
    line.splitWords<4>([&](const TextView(&words)[4]) __attribute__((always_inline)) {
        storeEvent(event, {words[0], words[1], words[2], words[3]}, line.integerOf(words[1]));
    });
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
        int32_t next = moment;
        inputStream.takeLinesInPlace(
            (count < maxEvents ? count : maxEvents) - moment + 1, [&next](const LineInPlace& line)
                                                                      __attribute__((always_inline)) {
                                                                          storeLineInPlace(events[next++], line);
                                                                      });
        moment = next;
        if (moment <= count)
            readEventLineGeneral(eventAt(moment++));
    }
}
