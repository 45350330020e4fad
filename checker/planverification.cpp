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

// The fast replay keeps both wings' counts in one word, each 32-bit half
// holding wingCeiling - count: the half is 2^31 or more, its top bit set,
// exactly when its count is below zero. It starts only from counts of 0 or
// more, whose sum, checked before, is at most the jury's total, a 32-bit
// number; the counts and the microphones held never add up to more, so a
// count stays within -1 (the first shortage stops the replay) and
// wingCeiling, and its half within 0 and 2^32 - 1: no half borrows from or
// carries into the other, and a move is one addition.
constexpr int64_t wingCeiling = (int64_t{1} << 31) - 1;
constexpr uint64_t shortageBits = uint64_t{1} << 63 | uint64_t{1} << 31;
constexpr int wingShift[2] = {0, 32}; // the right wing's half, the left one's

uint64_t packedWings(int64_t left, int64_t right)
{
    return static_cast<uint64_t>(wingCeiling - left) << 32 | static_cast<uint64_t>(wingCeiling - right);
}

void unpackWings(uint64_t wings)
{
    leftMicrophones = wingCeiling - static_cast<int64_t>(wings >> 32);
    rightMicrophones = wingCeiling - static_cast<int64_t>(static_cast<uint32_t>(wings));
}

// What an event does in the fast replay, by its three flags, its
// performer's flag (0, 1 or outsideTable) and the value at the batch's
// front (0, 1 or batchEnd), which only an entrance takes: the addition to
// the packed wings and the performer's flag after it. An entrance takes
// its value from its wing and its performer keeps it as his flag; an exit
// puts his flag's microphone into its wing. An event that stops the fast
// replay (a performer outside the table, a singer without a microphone, an
// entrance at batchEnd) adds the top bit: no count is below zero before
// it, so the test after it sees a shortage; and it keeps the flag, so
// that the general replay finds the event as it was.
inline constexpr uint32_t eventKindFlags = 8; // by the flags' bits, from entersShift on
inline constexpr uint32_t flagKinds = 4;      // the performer's flag's values, 0 to outsideTable, in a power of two
inline constexpr uint64_t stops = uint64_t{1} << 63;

struct FastMoves {
    uint64_t added[eventKindFlags * flagKinds * (batchEnd + 1)];
    uint8_t kept[eventKindFlags * flagKinds * (batchEnd + 1)];
};

constexpr uint32_t fastMoveOf(uint32_t value, uint32_t had, uint32_t flags)
{
    return (value * flagKinds + had) * eventKindFlags + flags;
}

inline constexpr FastMoves fastMoves = [] {
    FastMoves moves{};
    for (uint32_t value = 0; value <= batchEnd; value++) {
        for (uint32_t had = 0; had <= outsideTable; had++) {
            for (uint32_t flags = 0; flags < eventKindFlags; flags++) {
                const bool enters = (flags & 1) != 0, sings = (flags >> 2 & 1) != 0;
                const int shift = wingShift[flags >> 1 & 1];
                const uint32_t move = fastMoveOf(value, had, flags);
                const bool stopsHere = had == outsideTable || (enters && (value == batchEnd || (sings && value == 0)));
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

// The events from moment on, to last at most, while each entrance's value
// is in the batch and nothing stops the fast replay: with no branch on the
// kind of event, which follows no pattern a processor could foresee.
// Returns how many values it used; moment is then the event that stopped
// it, or last + 1, and the counts are as the general replay would hold them
// before that event.
[[gnu::noinline]] int32_t replayBatch(int32_t last)
{
    uint64_t wings = packedWings(leftMicrophones, rightMicrophones);
    const uint8_t* value = batch;
    const PerformerEvent* event = events + moment;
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
    moment = static_cast<int32_t>(event - events);
    return static_cast<int32_t>(value - batch);
}

// Every event from moment on the general way, each entrance's value read
// by readNumber: where a count starts below zero, which the fast replay
// would take for a shortage at once.
void replayGeneral(int32_t count)
{
    for (; moment <= count; moment++) {
        const PerformerEvent& event = events[moment];
        if (!event.enters)
            moveAtExit(event); // meets the range stop
        else
            settleEntrance(event, outputStream.readNumber());
    }
}

// Every event in order: batches of plan values taken in place and replayed
// fast, and the event that stops a batch replayed the general way, its
// value, when it is an entrance, taken from the batch or read by readNumber.
void replayEvents(int32_t count)
{
    int32_t entrancesLeft = entrancesOf(count);
    hasMicrophone[0] = outsideTable;
    moment = 1;
    if ((leftMicrophones | rightMicrophones) < 0)
        return replayGeneral(count);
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
