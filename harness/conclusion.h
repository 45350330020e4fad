// The one way every run ends: the verdict is settled, reported on the console
// or in the result file, and becomes the exit code.
#pragma once

#include "harness/verdict.h"
#include "textutil/shorttext.h"

// The result file's name for the report and for messages; empty: the report
// goes to the console. resultFilePath is the whole name as given, used to
// create the file, so that a long path is never cut into another one.
extern ShortText resultFileName;
extern const char* resultFilePath;

[[noreturn]] void concludeCheck(Verdict verdict, ShortText comment);
