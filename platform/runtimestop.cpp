/*
 * Formats a stop's line in a fixed stack buffer, then ends the process with the hook's exit code
 * or, while the hook is null, writes the line to standard output first.
 */
#include "platform/runtimestop.h"

#include <unistd.h>

#include "platform/files.h"
#include "platform/process.h"

uint8_t (*reportRuntimeStop)(RuntimeStop stop, const char* line, size_t count);

void runtimeStop(RuntimeStop stop, const char* location)
{
    char line[256];
    size_t count = 0;
    auto put = [&](const char* text) {
        // Text past 256 bytes is dropped, so a very long location cuts off the line's end.
        while (*text && count < sizeof line)
            line[count++] = *text++;
    };
    const unsigned code = exitCodeOf(stop);
    // For 201: 201 / 100 = 2, 20 % 10 = 0, 201 % 10 = 1.
    const char number[] = {static_cast<char>('0' + code / 100), static_cast<char>('0' + code / 10 % 10),
                           static_cast<char>('0' + code % 10), '\0'};
    put(runtimeStopHead);
    put(number);
    put(runtimeStopAt);
    put(location);
    put(runtimeStopEnd);
    if (reportRuntimeStop != nullptr)
        exitProcess(reportRuntimeStop(stop, line, count));
    writeAll(STDOUT_FILENO, line, count);
    exitProcess(exitCodeOf(stop));
}
