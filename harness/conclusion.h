// The one way every run ends: the verdict is settled, reported on the console
// or in the result file, and becomes the exit code.
#pragma once

#include "harness/verdict.h"
#include "textutil/shorttext.h"

// The result file: resultFileArgument is the fourth argument exactly as
// given, the one name the file is created under, so that a long path is never
// cut into another one; resultFileName is its text for reports and messages,
// and is empty when the report goes to the console.
extern ShortText resultFileName;
extern const char* resultFileArgument;

[[noreturn]] void concludeCheck(Verdict verdict, ShortText comment);
