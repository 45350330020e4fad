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

// Set by a program that reports in its own form (a judging system's adapter,
// the visualizer): the conclusion then settles the verdict as always, writes
// neither the console nor a result file, and hands the settled check to it;
// the code it returns is the exit code.
extern uint8_t (*reportSettledCheck)(const SettledCheck& check);

[[noreturn]] void concludeCheck(Verdict verdict, ShortText comment);
