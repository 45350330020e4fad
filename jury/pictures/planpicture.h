// The checker's own check, run in a tool's own process on the three files,
// with a picture of what it read: the verdict and the comment are the
// checker's, the test is its event table, the plan is every value its one
// reading of the output took, the wings' counts come from its own rule,
// and where it ended is its replay's own record.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "checker/planverification.h"
#include "harness/conclusion.h"
#include "jury/pictures/picture.h"

// One of the check's files: opened by name, or read on a descriptor that is
// already open (standard input, a pipe), name then standing for it in
// messages.
struct CheckFile {
    const char* name;
    int descriptor = -1;
};

// What the check settled and the picture of it. A run-time stop comes as a
// failure whose comment is the stop's line.
struct CheckedPlan {
    SettledCheck check;
    StagePicture picture;
};

// How much of the picture a caller needs: all of it, to draw it, or only
// its totals (the starting counts and the jury's total, testRead and
// planRead), which cost no table of the moments.
enum class Recorded { All, Totals };

// Runs the check in this process and returns; a process may run several.
// Without an answer file the plan is judged against no jury's total: its
// own total is shown, and an ok plan has no verdict.
CheckedPlan checkInThisProcess(const CheckFile& input, const CheckFile& output, const std::optional<CheckFile>& answer,
                               Recorded recorded = Recorded::All);

// Receives the settled check and its picture and returns the exit code.
using PictureDelivery = std::function<uint8_t(const SettledCheck& check, const StagePicture& picture)>;

// Runs the check and ends the process with what deliver returns.
[[noreturn]] void checkAndPicture(const CheckFile& input, const CheckFile& output,
                                  const std::optional<CheckFile>& answer, PictureDelivery deliver);

// A check file that holds text, on a pipe of its own, name standing for it
// in messages; its descriptor is -1 when no pipe could be made.
CheckFile fileHolding(const char* name, const std::string& text);

// A file named on the command line, opened for reading: a descriptor, or -1
// with one line on standard error when it is missing, a directory or
// cannot be read.
int openNamedFile(const char* path);
