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
// the fields of a line taken in place stay in registers; roomAfterNumber
// tells that the eight bytes from the number's first can all be read.
[[gnu::always_inline]] inline void storeEvent(PerformerEvent& event, const EventFields& fields,
                                              bool roomAfterNumber = false)
{
    const TextView& number = fields.performer;
    ParsedInteger performer =
        roomAfterNumber ? parseIntegerWithRoom(number.bytes, number.length) : parseInteger(number.bytes, number.length);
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

bool endsWord(char byte)
{
    return static_cast<uint8_t>(byte) <= ' ' && (byte == ' ' || byte == '\r' || byte == '\n');
}

// The next run of bytes other than the space in a line taken in place, from
// at on: the line end after the line stops both scans. Four of them are the
// fields that splitAt gives from the same line, four times over.
TextView nextWordInPlace(const char*& at)
{
    while (*at == ' ')
        at++;
    const char* start = at;
    while (!endsWord(*at))
        at++;
    return {start, static_cast<int>(at - start)};
}

// Nearly every line is a one-byte sign, the number, a one-byte wing and a
// one-byte song with one space between each: that shape is seen in one wide
// test of a line of 7 to 31 bytes, whose spaces are then just these three.
bool hasPlainShape(TextView line)
{
    const int n = line.length;
    if (n < 7 || n >= 32)
        return false;
    uint32_t spaces = maskOf32(reinterpret_cast<const uint8_t*>(line.bytes), ' ') & ((uint32_t{1} << n) - 1);
    return spaces == (uint32_t{1} << 1 | uint32_t{1} << (n - 4) | uint32_t{1} << (n - 2));
}

// A line read and split field by field, in texts of its own: out of line,
// so that the loop's frame holds none of them and the run touches fewer
// pages of stack.
[[gnu::noinline]] void readEventLineAnyWay(PerformerEvent& event)
{
    ShortText text = inputStream.readLine();
    ShortText sign = nextField(text), performer = nextField(text), wing = nextField(text), song = nextField(text);
    storeEvent(event, {viewOf(sign), viewOf(performer), viewOf(wing), viewOf(song)});
}

// A line taken in place, its fields straight from the reader's block.
[[gnu::always_inline]] inline void storeLineInPlace(PerformerEvent& event, TextView line)
{
    const char* at = line.bytes;
    const int n = line.length;
    if (hasPlainShape(line)) // the number's first eight bytes lie in the line's window
        storeEvent(event, {{at, 1}, {at + 2, n - 6}, {at + n - 3, 1}, {at + n - 1, 1}}, true);
    else
        storeEvent(event, {nextWordInPlace(at), nextWordInPlace(at), nextWordInPlace(at), nextWordInPlace(at)});
}

} // namespace

void readTestDescription()
{
    inputStream.readNumber(); // not used by the check
    eventPairCount = inputStream.readNumber();
    inputStream.endAfterBlanks(); // the first event line starts at its first non-blank
    const int32_t count = eventCount();
    // Most lines lie whole in the reader's block: runs of them are taken
    // there in one pass. The line that ends a run is read and split field by
    // field.
    moment = 1;
    while (moment <= count) {
        inputStream.takeBufferedLines(
            count - moment + 1,
            [](TextView line) __attribute__((always_inline)) { storeLineInPlace(eventAt(moment++), line); });
        if (moment <= count)
            readEventLineAnyWay(eventAt(moment++));
    }
}
