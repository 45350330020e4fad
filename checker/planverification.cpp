#include "checker/planverification.h"

#include "checker/testdescription.h"
#include "harness/checkstream.h"
#include "harness/conclusion.h"
#include "platform/runtimestop.h"
#include "textutil/textutil.h"

int64_t leftMicrophones;
int64_t rightMicrophones;
int32_t juryTotal;
bool hasMicrophone[maxPerformer + 1];

namespace {

bool& microphoneOf(const PerformerEvent& event)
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

// Both wings are tested after every entrance, the left one first.
void enter(const PerformerEvent& event)
{
    const int32_t pickedUp = outputStream.readNumber();
    if (pickedUp != 0 && pickedUp != 1)
        concludeWithNumber(Verdict::PresentationError, notZeroOrOne, pickedUp);
    if (event.sings & (pickedUp == 0)) // one test, not two: the songs follow no pattern either
        conclude(Verdict::WrongAnswer, singerWithout);
    moveAtEntrance(event, pickedUp);
    if (leftMicrophones < 0)
        concludeWithNumber(Verdict::WrongAnswer, leftShortage, moment);
    if (rightMicrophones < 0)
        concludeWithNumber(Verdict::WrongAnswer, rightShortage, moment);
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
    leftMicrophones = outputStream.readNumber();
    rightMicrophones = outputStream.readNumber();
    juryTotal = answerStream.readNumber();
    const int64_t startingSum = leftMicrophones + rightMicrophones;
    if (startingSum > juryTotal)
        concludeWithSum(Verdict::WrongAnswer, notOptimal, startingSum);

    const int32_t count = eventCount();
    for (moment = 1; moment <= count; moment++) {
        const PerformerEvent& event = events[moment]; // within the table: the reading stopped at its end
        if (event.enters)
            enter(event);
        else
            moveAtExit(event);
    }

    const int64_t finalSum = leftMicrophones + rightMicrophones;
    if (finalSum < juryTotal)
        concludeWithSum(Verdict::Ok, betterThanJury, finalSum);
    conclude(Verdict::Ok, noComment);
}
