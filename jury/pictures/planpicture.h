// The checker's own check, run in a tool's own process on the three files,
// with a picture of what it read: the verdict and the comment are the
// checker's, the test is its event table, the plan is every value its one
// reading of the output took, and the wings' counts come from its own rule.
#pragma once

#include <functional>
#include <optional>

#include "harness/conclusion.h"
#include "jury/pictures/picture.h"

// One of the check's files: opened by name, or read on a descriptor that is
// already open (standard input, a pipe), name then standing for it in
// messages.
struct CheckFile {
    const char* name;
    int descriptor = -1;
};

// Receives the settled check and its picture at the end of the run and
// returns the exit code. A run-time stop comes as a failure whose comment is
// the stop's line.
using PictureDelivery = std::function<uint8_t(const SettledCheck& check, const StagePicture& picture)>;

// Runs the check and ends the process through deliver: a check runs once a
// process. Without an answer file the plan is judged against no jury's
// total: its own total is shown, and an ok plan has no verdict.
[[noreturn]] void checkAndPicture(const CheckFile& input, const CheckFile& output,
                                  const std::optional<CheckFile>& answer, PictureDelivery deliver);

// A file named on the command line, opened for reading: a descriptor, or -1
// with one line on standard error when it is missing, a directory or
// cannot be read.
int openNamedFile(const char* path);
