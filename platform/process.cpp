#include "platform/process.h"

#include <unistd.h>

namespace {

int savedCount;
char** savedArguments;

} // namespace

void platformStart(int argc, char** argv)
{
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
