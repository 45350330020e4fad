#include "checker/testdescription.h"

#include "harness/checkstream.h"
#include "harness/conclusion.h"
#include "platform/runtimestop.h"
#include "textutil/parseinteger.h"
#include "textutil/textutil.h"

PerformerEvent events[maxEvents + 1];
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

ShortText nextField(ShortText& line)
{
    ShortText field;
    splitAt(line, ' ', field, line);
    return field;
}

// Fields are separated by spaces alone: a tab belongs to its field. Each
// word is compared whole; a missing field is empty text.
void readEventLine(PerformerEvent& event)
{
    ShortText line = inputStream.readLine();
    event.enters = nextField(line) == "+"_cp;
    ParsedInteger performer = parseInteger(nextField(line));
    event.performer = checkedStore<int16_t>(performer.value, "events[moment].performer");
    if (performer.errorPosition != 0)
        concludeCheck(Verdict::Failure, "Неверный номер артиста в тесте"_cp);
    event.fromLeft = nextField(line) == "Л"_cp;
    event.sings = nextField(line) == "Д"_cp;
}

} // namespace

void readTestDescription()
{
    inputStream.readNumber(); // not used by the check
    eventPairCount = inputStream.readNumber();
    inputStream.endAfterBlanks(); // the first event line starts at its first non-blank
    const int32_t count = eventCount();
    for (moment = 1; moment <= count; moment++)
        readEventLine(eventAt(moment));
}
