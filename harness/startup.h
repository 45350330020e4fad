// The harness's start-up: the command line and the three streams.
#pragma once

#include "textutil/shorttext.h"

// Takes three file names and an optional result file; any other argument
// count fails the check with the usage text. On return the three streams
// hold the first characters of their files.
void startCheck();

// The start of the process, in order: the command line is kept, then
// startCheck. The console is asked what it is only when a report goes to it.
void startProcess(int argc, char** argv);
