#include "platform/process.h"

#include <signal.h>
#include <unistd.h>

namespace {

int savedCount;
char** savedArguments;

} // namespace

// A closed pipe on standard output or a file-size limit would otherwise kill
// the process and lose the verdict. Blocked, their signals stay pending and
// die with the process, and the write fails with EPIPE or EFBIG, which the
// writers already handle: one system call for both.
void platformStart(int argc, char** argv)
{
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGPIPE);
    sigaddset(&blocked, SIGXFSZ);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    savedCount = argc;
    savedArguments = argv;
}

int argumentCount()
{
    return savedCount > 0 ? savedCount - 1 : 0;
}

const char* argumentText(int i)
{
    if (i < 0 || i >= savedCount || savedArguments[i] == nullptr)
        return "";
    return savedArguments[i];
}

void exitProcess(uint8_t code)
{
    _exit(code);
}
