#include "checker/planverification.h"

#include "checker/testdescription.h"
#include "harness/checkstream.h"
#include "harness/conclusion.h"
#include "platform/runtimestop.h"
#include "textutil/textutil.h"

PlanReplay replay;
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
    static int64_t* const wings[2] = {&replay.rightMicrophones, &replay.leftMicrophones};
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
    concludeCheck(verdict, head + decimalText(sum, 0) + insteadOfMessage() + decimalText(juryTotal, 0));
}

constexpr ShortText noComment{};

// The plan failed the stage at the entrance being replayed.
[[noreturn, gnu::cold, gnu::noinline]] void concludeAtEntrance(const ShortText& message)
{
    replay.failedEntrance = replay.moment;
    conclude(Verdict::WrongAnswer, message);
}

[[noreturn, gnu::cold, gnu::noinline]] void concludeShortage()
{
    replay.failedEntrance = replay.moment;
    concludeWithNumber(Verdict::WrongAnswer,
                       replay.leftMicrophones < 0 ? leftShortageMessage() : rightShortageMessage(), replay.moment);
}

// The tests that an entrance's value must pass before it moves a
// microphone, in their order. The fast replay's table is made from them
// too, so that the order of the tests lives here alone.
enum class EntranceFault : uint8_t { None, NotZeroOrOne, SingerWithout };

constexpr EntranceFault entranceFault(bool sings, int32_t pickedUp)
{
    if (pickedUp != 0 && pickedUp != 1)
        return EntranceFault::NotZeroOrOne;
    if (sings && pickedUp == 0)
        return EntranceFault::SingerWithout;
    return EntranceFault::None;
}

// An entrance whose value is read: its tests, its move (which meets the
// range stop), and both wings tested after it, the left one first.
void settleEntrance(const PerformerEvent& event, int32_t pickedUp)
{
    switch (entranceFault(event.sings, pickedUp)) {
    case EntranceFault::NotZeroOrOne: concludeWithNumber(Verdict::PresentationError, notZeroOrOneMessage(), pickedUp);
    case EntranceFault::SingerWithout: concludeAtEntrance(singerWithoutMessage());
    case EntranceFault::None: break;
    }
    moveAtEntrance(event, pickedUp);
    if ((replay.leftMicrophones | replay.rightMicrophones) < 0)
        concludeShortage();
}

// The plan's values of one digit, 0 or 1, taken ahead of the replay in
// batches of at most batchValues, never more than the entrances left need:
// a value after them would be extra output. After the batch's values lies
// batchEnd, a value that the 0-or-1 test refuses, so that an entrance
// there stops the fast replay.
constexpr int32_t batchValues = 64;
constexpr uint8_t batchEnd = 2;
static_assert(entranceFault(false, batchEnd) != EntranceFault::None, "no entrance passes at a batch's end");
uint8_t batch[batchValues + 1];

// The flag that the fast replay finds for a performer outside the table:
// events store every such number as performerOutsideTable, whose flag
// holds it, and no performer of the table has it, so that the fast replay
// stops there and the general replay meets the range stop.
constexpr uint8_t outsideTableFlag = 3;
static_assert(outsideTableFlag > 1 && outsideTableFlag != batchEnd, "the flags 0 and 1 and the sentinels are apart");

// The fast replay keeps both wings' counts in one word, each 32-bit half
// holding wingCeiling - count: the half lies within 0 and 2^31 - 1 for a
// count within 0 and wingCeiling, and is 2^31, its top bit set, for a count
// of -1. An entrance adds 1 to its half or nothing, an exit takes 1 from
// it or nothing, and a half within 0 and 2^31 neither carries into the
// other half nor borrows from it: a move is one addition to the word, as
// long as no count passes wingCeiling (its half would borrow). A count
// moves by one at most an event, and upwards only at an exit, so a replay
// that starts from counts within 0 and wingCeiling less the test's exits
// keeps every count within -1 and wingCeiling, however its events are
// replayed, and the first shortage stops it. From any other start every
// event is replayed the general way.
constexpr int64_t wingCeiling = (int64_t{1} << 31) - 1;
constexpr uint64_t shortageBits = uint64_t{1} << 63 | uint64_t{1} << 31;
constexpr int wingShift[2] = {0, 32}; // the right wing's half, the left one's

bool fitsTheFastReplay(int64_t count, int32_t exits)
{
    return static_cast<uint64_t>(count) <= static_cast<uint64_t>(wingCeiling - exits); // a count below 0 is huge
}

uint64_t packedWings(int64_t left, int64_t right)
{
    return static_cast<uint64_t>(wingCeiling - left) << 32 | static_cast<uint64_t>(wingCeiling - right);
}

void unpackWings(uint64_t wings)
{
    replay.leftMicrophones = wingCeiling - static_cast<int64_t>(wings >> 32);
    replay.rightMicrophones = wingCeiling - static_cast<int64_t>(static_cast<uint32_t>(wings));
}

// What an event does in the fast replay, by its three flags, its
// performer's flag (0, 1 or outsideTableFlag) and the value at the batch's
// front (0, 1 or batchEnd), which only an entrance takes: the addition to
// the packed wings and the performer's flag after it. An entrance takes
// its value from its wing and its performer keeps it as his flag; an exit
// puts his flag's microphone into its wing. An event that stops the fast
// replay adds the top bit: no count is below zero before it, so the test
// after it sees a shortage; and it keeps the flag, so that the general
// replay finds the event as it was.
inline constexpr uint32_t eventKindFlags = 8; // by the flags' bits, from entersShift on
inline constexpr uint32_t flagKinds = 4;      // the performer's flag's values, in a power of two
inline constexpr uint32_t valueKinds = batchEnd + 1;
static_assert(outsideTableFlag < flagKinds);
inline constexpr uint64_t stops = uint64_t{1} << 63;

// The fast replay stops at an event that is more than a move: a
// performer outside the table, and an entrance whose value fails a test
// of settleEntrance, a batch's end among them.
constexpr bool stopsTheFastReplay(bool enters, bool sings, uint32_t value, uint32_t had)
{
    return had == outsideTableFlag ||
           (enters && entranceFault(sings, static_cast<int32_t>(value)) != EntranceFault::None);
}

struct FastMoves {
    uint64_t added[eventKindFlags * flagKinds * valueKinds];
    uint8_t kept[eventKindFlags * flagKinds * valueKinds];
};

constexpr uint32_t fastMoveOf(uint32_t value, uint32_t had, uint32_t flags)
{
    return (value * flagKinds + had) * eventKindFlags + flags;
}

inline constexpr FastMoves fastMoves = [] {
    FastMoves moves{};
    for (uint32_t value = 0; value < valueKinds; value++) {
        for (uint32_t had = 0; had < flagKinds; had++) {
            for (uint32_t flags = 0; flags < eventKindFlags; flags++) {
                const bool enters = (flags & 1) != 0, sings = (flags >> 2 & 1) != 0;
                const int shift = wingShift[flags >> 1 & 1];
                const uint32_t move = fastMoveOf(value, had, flags);
                const bool stopsHere = stopsTheFastReplay(enters, sings, value, had);
                // A count taken down is its half added to, and one put back
                // is its half taken from.
                moves.added[move] = stopsHere ? stops
                                    : enters  ? uint64_t{value} << shift
                                              : 0 - (uint64_t{had} << shift);
                moves.kept[move] = static_cast<uint8_t>(enters && !stopsHere ? value : had);
            }
        }
    }
    return moves;
}();
static_assert(fromLeftShift == entersShift + 1 && singsShift == entersShift + 2, "the flags index fastMoves");

// The events from replay.moment on, to last at most, while each entrance's
// value is in the batch and nothing stops the fast replay: with no branch
// on the kind of event, which follows no pattern a processor could foresee.
// Returns how many values it used; the moment is then the event that
// stopped it, or last + 1, and the counts are as the general replay would
// hold them before that event.
[[gnu::noinline]] int32_t replayBatch(int32_t last)
{
    uint64_t wings = packedWings(replay.leftMicrophones, replay.rightMicrophones);
    const uint8_t* value = batch;
    const PerformerEvent* event = events + replay.moment;
    const PerformerEvent* const end = events + last + 1;
    for (; event != end; event++) {
        const uint32_t word = wordOf(*event), performer = word & performerBits;
        const uint32_t move =
            fastMoveOf(*value, hasMicrophone[performer], word >> entersShift); // the bits above the flags are 0
        const uint64_t moved = wings + fastMoves.added[move];
        hasMicrophone[performer] = fastMoves.kept[move];
        if ((moved & shortageBits) != 0)
            break;
        wings = moved;
        value += word >> entersShift & 1; // from the word, not the table: the next value's load waits for less
    }
    unpackWings(wings);
    replay.moment = static_cast<int32_t>(event - events);
    return static_cast<int32_t>(value - batch);
}

// Every event from the moment on the general way, each entrance's value
// read by readNumber.
void replayGeneral(int32_t count)
{
    for (; replay.moment <= count; replay.moment++) {
        const PerformerEvent& event = events[replay.moment];
        if (!event.enters)
            moveAtExit(event); // meets the range stop
        else
            settleEntrance(event, outputStream.readNumber());
    }
}

// Every event in order: batches of plan values taken in place and replayed
// fast, and the event that stops a batch replayed the general way, its
// value, when it is an entrance, taken from the batch or read by readNumber;
// from counts the fast replay cannot hold, every event the general way.
void replayEvents(int32_t count)
{
    int32_t entrancesLeft = entrancesOf(count);
    const int32_t exits = count > 0 ? count - entrancesLeft : 0;
    hasMicrophone[performerOutsideTable] = outsideTableFlag;
    replay.moment = 1;
    if (!fitsTheFastReplay(replay.leftMicrophones, exits) || !fitsTheFastReplay(replay.rightMicrophones, exits))
        return replayGeneral(count);
    while (replay.moment <= count) {
        const int32_t taken =
            outputStream.takeBitsInPlace(batch, entrancesLeft < batchValues ? entrancesLeft : batchValues);
        batch[taken] = batchEnd;
        const int32_t used = replayBatch(count);
        entrancesLeft -= used;
        if (replay.moment > count)
            break;
        const PerformerEvent& event = events[replay.moment];
        if (!event.enters) {
            moveAtExit(event); // meets the range stop
        } else {
            settleEntrance(event, used < taken ? batch[used] : outputStream.readNumber());
            entrancesLeft--;
        }
        replay.moment++;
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

void forgetReplay()
{
    replay = {};
    juryTotal = 0;
    __builtin_memset(hasMicrophone, 0, sizeof hasMicrophone);
}

void verifyPlan()
{
    readTestDescription();
    inputStream.lendBlockTo(outputStream); // nothing after the last event line is read
    replay.leftMicrophones = outputStream.readNumber();
    replay.rightMicrophones = outputStream.readNumber();
    juryTotal = answerStream.readNumber();
    const int64_t startingSum = replay.leftMicrophones + replay.rightMicrophones;
    if (startingSum > juryTotal)
        concludeWithSum(Verdict::WrongAnswer, notOptimalMessage(), startingSum);

    replayEvents(eventCount());

    const int64_t finalSum = replay.leftMicrophones + replay.rightMicrophones;
    if (finalSum < juryTotal)
        concludeWithSum(Verdict::Ok, betterThanJury, finalSum);
    conclude(Verdict::Ok, noComment);
}
