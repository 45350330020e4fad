// The checker's own check, run in this process on the three files, with a
// picture of what it read: the verdict and the comment are the checker's, the
// test is its event table, and the plan is read again by the same stream
// reading, as far as the check read it.
#pragma once

#include <functional>

#include "harness/conclusion.h"
#include "jury/pictures/picture.h"

// Receives the settled check and its picture at the end of the run and
// returns the exit code. A run-time stop comes as a failure whose comment is
// the stop's line.
using PictureDelivery = std::function<uint8_t(const SettledCheck& check, const StagePicture& picture)>;

// Runs the check and ends the process through deliver. Without an answer file
// (answer null) the plan is judged against no jury's total: its own total is
// shown, and an ok plan has no verdict.
[[noreturn]] void checkAndPicture(const char* program, const char* input, const char* output, const char* answer,
                                  PictureDelivery deliver);
