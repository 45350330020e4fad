#include "checker/planverification.h"

#include "checker/testdescription.h"
#include "harness/checkstream.h"
#include "harness/conclusion.h"
#include "platform/runtimestop.h"
#include "textutil/textutil.h"

int64_t leftMicrophones;
int64_t rightMicrophones;
int32_t juryTotal;
uint8_t hasMicrophone[maxPerformer + 1];

namespace {

uint8_t& microphoneOf(const PerformerEvent& event)
{
    return hasMicrophone[checkedIndex(event.performer, 1, maxPerformer, "hasMicrophone[performer]")];
}

// Chosen by a table, not a branch: the wings of a test follow no pattern a
// processor could foresee.
int64_t& wingOf(const PerformerEvent& event)
{
    static int64_t* const wings[2] = {&rightMicrophones, &leftMicrophones};
    return *wings[event.fromLeft];
}

// The conclusions are reached out of line, where their messages are built:
// the replay's frame then holds no texts, and the run touches fewer pages
// of stack.
[[noreturn, gnu::cold, gnu::noinline]] void conclude(Verdict verdict, const ShortText& message)
{
    concludeCheck(verdict, message);
}

[[noreturn, gnu::cold, gnu::noinline]] void concludeWithNumber(Verdict verdict, const ShortText& head, int64_t number)
{
    concludeCheck(verdict, head + decimalText(number, 0));
}

// "HEAD S м/ф вместо J": the plan's sum against the jury's total.
[[noreturn, gnu::noinline]] void concludeWithSum(Verdict verdict, const ShortText& head, int64_t sum)
{
    concludeCheck(verdict, head + decimalText(sum, 0) + " м/ф вместо "_cp + decimalText(juryTotal, 0));
}

constexpr ShortText notZeroOrOne = "Встретилось число, отличное от 0 и 1: "_cp;
constexpr ShortText singerWithout = "Поющий исполнитель вышел без м/ф"_cp;
constexpr ShortText leftShortage = "Слева недостаток м/ф в момент "_cp;
constexpr ShortText rightShortage = "Справа недостаток м/ф в момент "_cp;
constexpr ShortText notOptimal = "Не оптимально - "_cp;
constexpr ShortText noComment{};

[[noreturn, gnu::cold, gnu::noinline]] void concludeShortage()
{
    if (leftMicrophones < 0)
        concludeWithNumber(Verdict::WrongAnswer, leftShortage, moment);
    concludeWithNumber(Verdict::WrongAnswer, rightShortage, moment);
}

// The tests of an entrance whose value is read, in their order; both wings
// are tested after every entrance, the left one first.
void settleEntrance(const PerformerEvent& event, int32_t pickedUp)
{
    if (pickedUp != 0 && pickedUp != 1)
        concludeWithNumber(Verdict::PresentationError, notZeroOrOne, pickedUp);
    if (event.sings & (pickedUp == 0)) // one test, not two: the songs follow no pattern either
        conclude(Verdict::WrongAnswer, singerWithout);
    moveAtEntrance(event, pickedUp);
    if ((leftMicrophones | rightMicrophones) < 0)
        concludeShortage();
}

// The plan's values of one digit, 0 or 1, taken ahead of the replay in
// batches of at most batchValues, never more than the entrances left need:
// a value after them would be extra output. After the batch's values lies
// batchEnd, which no value is.
constexpr int32_t batchValues = 64;
// In hasMicrophone[0], where the events of a performer outside the table
// look: a flag no performer has, which stops the fast replay there.
constexpr uint8_t outsideTable = 2;
constexpr uint8_t batchEnd = 2;
uint8_t batch[batchValues + 1];

// The events from moment on, to last at most, while each entrance's value
// is in the batch and nothing ends the run: with no branch on the kind of
// event, which follows no pattern a processor could foresee. An event's
// moves are made at once and taken back when a test fails: a performer
// outside the table, a singer without a microphone, a wing below zero after
// an entrance, or an entrance at batchEnd. Returns how many values it used;
// moment is then the event that stopped it, or last + 1, and the counts are
// as the general replay would hold them before that event.
// What an event asks of the replay, by its three flags and the value at
// the batch's front (0, 1 or batchEnd), which only an entrance takes: the
// value it picks, whether it keeps the flag (an exit does), whether it
// fails at once (a singer without a microphone, an entrance at batchEnd)
// or when a wing is below zero after it, and whether it goes to the left
// wing.
struct EventKind {
    uint32_t picked, keeps, fails, failsShort;
    int64_t toLeft;
};

inline constexpr uint32_t eventKindFlags = 8; // by the flags' bits, from entersShift on

struct EventKinds {
    EventKind of[eventKindFlags * (batchEnd + 1)];
};

inline constexpr EventKinds eventKinds = [] {
    EventKinds kinds{};
    for (uint32_t value = 0; value <= batchEnd; value++) {
        for (uint32_t flags = 0; flags < eventKindFlags; flags++) {
            const uint32_t enters = flags & 1, fromLeft = flags >> 1 & 1, sings = flags >> 2 & 1;
            const bool silentSinger = sings == 1 && value == 0, atEnd = value == batchEnd;
            kinds.of[value * eventKindFlags + flags] = {enters == 1 && !atEnd ? value : 0, enters == 1 ? 0u : 1u,
                                                        enters == 1 && (silentSinger || atEnd) ? 1u : 0u, enters,
                                                        fromLeft == 1 ? -1 : 0};
        }
    }
    return kinds;
}();
static_assert(fromLeftShift == entersShift + 1 && singsShift == entersShift + 2, "the flags index eventKinds");

[[gnu::noinline]] int32_t replayBatch(int32_t last)
{
    int64_t left = leftMicrophones, right = rightMicrophones;
    const uint8_t* value = batch;
    const PerformerEvent* event = events + moment;
    const PerformerEvent* const end = events + last + 1;
#pragma GCC unroll 2 // two events a round: the loop's own steps once for both
    for (; event != end; event++) {
        const uint32_t word = wordOf(*event), performer = word & performerBits;
        const EventKind& kind =
            eventKinds.of[*value * eventKindFlags + (word >> entersShift)]; // the bits above the flags are 0
        // An entrance takes its value from its wing, and its performer
        // keeps whether he took one; an exit puts his microphone into its
        // wing.
        const uint32_t had = hasMicrophone[performer], kept = had & kind.keeps;
        const int64_t moved = static_cast<int64_t>(kept) - kind.picked;
        const int64_t toLeft = moved & kind.toLeft;
        left += toLeft;
        right += moved - toLeft;
        const uint32_t shortage = static_cast<uint32_t>(static_cast<uint64_t>(left | right) >> 63);
        if ((kind.fails | (had >> 1) | (kind.failsShort & shortage)) != 0) { // had > 1: the performer is outside
            left -= toLeft;
            right -= moved - toLeft;
            break;
        }
        hasMicrophone[performer] = static_cast<uint8_t>(kept | kind.picked);
        value += word >> entersShift & 1; // not kind.enters: the next value's load waits for this event's alone
    }
    leftMicrophones = left, rightMicrophones = right, moment = static_cast<int32_t>(event - events);
    return static_cast<int32_t>(value - batch);
}

// Every event in order: batches of plan values taken in place and replayed
// fast, and the event that stops a batch replayed the general way, its
// value, when it is an entrance, taken from the batch or read by readNumber.
void replayEvents(int32_t count)
{
    int32_t entrancesLeft = entrancesOf(count);
    hasMicrophone[0] = outsideTable;
    moment = 1;
    while (moment <= count) {
        const int32_t taken =
            outputStream.takeBitsInPlace(batch, entrancesLeft < batchValues ? entrancesLeft : batchValues);
        batch[taken] = batchEnd;
        const int32_t used = replayBatch(count);
        entrancesLeft -= used;
        if (moment > count)
            break;
        const PerformerEvent& event = events[moment];
        if (!event.enters) {
            moveAtExit(event); // meets the range stop
        } else {
            settleEntrance(event, used < taken ? batch[used] : outputStream.readNumber());
            entrancesLeft--;
        }
        moment++;
    }
}

} // namespace

void moveAtEntrance(const PerformerEvent& event, int32_t picked)
{
    microphoneOf(event) = picked == 1;
    wingOf(event) -= picked;
}

// The microphone goes down in the wing left to; the flag stays as it is.
void moveAtExit(const PerformerEvent& event)
{
    wingOf(event) += microphoneOf(event);
}

void verifyPlan()
{
    readTestDescription();
    inputStream.lendBlockTo(outputStream); // nothing after the last event line is read
    leftMicrophones = outputStream.readNumber();
    rightMicrophones = outputStream.readNumber();
    juryTotal = answerStream.readNumber();
    const int64_t startingSum = leftMicrophones + rightMicrophones;
    if (startingSum > juryTotal)
        concludeWithSum(Verdict::WrongAnswer, notOptimal, startingSum);

    replayEvents(eventCount());

    const int64_t finalSum = leftMicrophones + rightMicrophones;
    if (finalSum < juryTotal)
        concludeWithSum(Verdict::Ok, betterThanJury, finalSum);
    conclude(Verdict::Ok, noComment);
}
