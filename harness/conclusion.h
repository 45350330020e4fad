// The one way every run ends: the verdict is settled, reported on the console
// or in the result file, and becomes the exit code.
#pragma once

#include "harness/verdict.h"
#include "textutil/shorttext.h"

// The result file: the fourth argument exactly as given, the one name the
// file is created under, so that a long path is never cut into another one
// (messages show its first 255 bytes). Empty or null when the report goes to
// the console: without a fourth argument, and after a failure, which is for
// the console alone.
extern const char* resultFileArgument;

// What a run settled on: the verdict, its text and the comment.
struct SettledCheck {
    Verdict verdict;
    ShortText verdictText; // such as "WA Неверный ответ"
    ShortText comment;
};

// Set while a check runs in a caller's own process (harness/inprocess.h):
// the conclusion settles the verdict as always and hands the settled check
// to it, which never returns, in place of the report and the end of the
// process.
extern void (*handOverSettledCheck)(const SettledCheck& check);

[[noreturn]] void concludeCheck(Verdict verdict, ShortText comment);
