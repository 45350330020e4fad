// The harness's start-up: the command line and the three streams.
#pragma once

#include "textutil/shorttext.h"

// Used only to build the usage text.
extern ShortText usageLine;

// Takes three file names and an optional result file; any other argument
// count fails the check with the usage text. On return the three streams
// hold the first characters of their files.
void startCheck();
