#include "harness/startup.h"

#include "harness/checkstream.h"
#include "harness/conclusion.h"
#include "harness/messages.h"
#include "platform/process.h"

namespace {

// The part of a path after its last backslash; a path without one is whole.
ShortText bareProgramName(ShortText path)
{
    for (int i = path.length; i >= 1; i--) {
        if (path.bytes[i - 1] == '\\') {
            assignSlice(path, path, i + 1, path.length);
            break;
        }
    }
    return path;
}

// Out of line, with its texts: start-up's own frame stays small.
[[noreturn, gnu::cold, gnu::noinline]] void failUsage()
{
    concludeCheck(Verdict::Failure, usageHead() + bareProgramName(shortTextOf(argumentText(0))) + usageTail());
}

} // namespace

void startCheck()
{
    int count = argumentCount();
    if (count != 3 && count != 4)
        failUsage();
    resultFileArgument = count == 4 ? argumentText(4) : "";

    inputStream.open(argumentText(1), StreamRole::Input);
    outputStream.open(argumentText(2), StreamRole::Output);
    answerStream.open(argumentText(3), StreamRole::Answer);
}

void startProcess(int argc, char** argv)
{
    platformStart(argc, argv);
    startCheck();
}
