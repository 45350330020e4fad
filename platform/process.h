// The command line and the end of the process.
#pragma once

#include <stdint.h>

void platformStart(int argc, char** argv);

// The number of arguments after the program's own path.
int argumentCount();

// Argument i, 0 being the program's path; empty text for one not given.
const char* argumentText(int i);

// Ends the process at once with an 8-bit exit code; nothing runs after it.
[[noreturn]] void exitProcess(uint8_t code);
