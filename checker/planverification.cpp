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
int32_t pickedUp;

namespace {

bool& microphoneOf(const PerformerEvent& event)
{
    return hasMicrophone[checkedIndex(event.performer, 1, maxPerformer, "hasMicrophone[performer]")];
}

int64_t& wingOf(const PerformerEvent& event)
{
    return event.fromLeft ? leftMicrophones : rightMicrophones;
}

// "S м/ф вместо J": the plan's sum against the jury's total.
ShortText sumAgainstJury(int64_t sum)
{
    return decimalText(sum, 0) + " м/ф вместо "_cp + decimalText(juryTotal, 0);
}

// Both wings are tested after every entrance, the left one first.
void enter(const PerformerEvent& event)
{
    pickedUp = outputStream.readNumber();
    if (pickedUp != 0 && pickedUp != 1)
        concludeCheck(Verdict::PresentationError,
                      "Встретилось число, отличное от 0 и 1: "_cp + decimalText(pickedUp, 0));
    if (event.sings && pickedUp == 0)
        concludeCheck(Verdict::WrongAnswer, "Поющий исполнитель вышел без м/ф"_cp);
    microphoneOf(event) = pickedUp == 1;
    wingOf(event) -= pickedUp;
    if (leftMicrophones < 0)
        concludeCheck(Verdict::WrongAnswer, "Слева недостаток м/ф в момент "_cp + decimalText(moment, 0));
    if (rightMicrophones < 0)
        concludeCheck(Verdict::WrongAnswer, "Справа недостаток м/ф в момент "_cp + decimalText(moment, 0));
}

// The microphone goes down in the wing left to; the flag stays as it is.
void leave(const PerformerEvent& event)
{
    if (microphoneOf(event))
        wingOf(event) += 1;
}

} // namespace

void verifyPlan()
{
    readTestDescription();
    leftMicrophones = outputStream.readNumber();
    rightMicrophones = outputStream.readNumber();
    juryTotal = answerStream.readNumber();
    const int64_t startingSum = leftMicrophones + rightMicrophones;
    if (startingSum > juryTotal)
        concludeCheck(Verdict::WrongAnswer, "Не оптимально - "_cp + sumAgainstJury(startingSum));

    const int32_t count = eventCount();
    for (moment = 1; moment <= count; moment++) {
        const PerformerEvent& event = eventAt(moment);
        if (event.enters)
            enter(event);
        else
            leave(event);
    }

    const int64_t finalSum = leftMicrophones + rightMicrophones;
    if (finalSum < juryTotal)
        concludeCheck(Verdict::Ok, "Решение лучше чем у жюри: "_cp + sumAgainstJury(finalSum));
    concludeCheck(Verdict::Ok, {});
}
