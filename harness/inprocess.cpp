/*
 * Hooks the harness's two ways of ending a check for one run at a time: each hook stores the
 * conclusion in a file-level variable and jumps back into runCheckHere, which unhooks both, closes
 * the streams and copies the conclusion out.
 */
#include "harness/inprocess.h"

#include <setjmp.h>

#include "harness/checkstream.h"
#include "platform/runtimestop.h"

namespace {

jmp_buf* returnPoint;
SettledCheck handedBack;

[[noreturn]] void handBack(const SettledCheck& check)
{
    handedBack = check;
    longjmp(*returnPoint, 1);
}

uint8_t handBackStop(RuntimeStop, const char* line, size_t count)
{
    // A line "x\r\n" becomes "x"; one made only of line ends becomes empty.
    while (count > 0 && (line[count - 1] == '\n' || line[count - 1] == '\r'))
        count--;
    handBack({Verdict::Failure, runtimeErrorText, shortTextOf(line, count)});
}

} // namespace

bool runCheckHere(void (*check)(), SettledCheck& settled)
{
    jmp_buf point;
    returnPoint = &point;
    handOverSettledCheck = handBack;
    reportRuntimeStop = handBackStop;
    volatile bool concluded = true; // left as it is by the jump
    if (setjmp(point) == 0) {
        check();
        concluded = false;
    }
    handOverSettledCheck = nullptr;
    reportRuntimeStop = nullptr;
    returnPoint = nullptr;
    inputStream.close();
    outputStream.close();
    answerStream.close();
    if (concluded)
        settled = handedBack;
    return concluded;
}
