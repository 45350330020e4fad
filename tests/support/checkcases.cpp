/*
 * Runs one table row in the ways asked for and compares the exit code and the console bytes. Each
 * way gets a Scratch folder of its own, whose paths replace the placeholders in the expected
 * report after the run.
 */
#include "tests/support/checkcases.h"

#include <gtest/gtest.h>

#include "harness/inplace.h"
#include "tests/support/reports.h"
#include "tests/support/run.h"

namespace {

const std::string padding(2 * lineWindow, ' ');

const char* nameOf(Way way)
{
    return way == Way::AsWritten ? "as written" : way == Way::General ? "the general way" : "in place";
}

RunResult runWay(Way way, const Scratch& files, const CheckCase& c, const Checkers& checkers)
{
    const std::string tail = way == Way::InPlace ? padding : "";
    std::vector<std::string> args = {"checker", files.write("input.txt", c.input + (tail.empty() ? "" : "\n") + tail),
                                     files.write("output.txt", c.output + tail),
                                     files.write("answer.txt", c.answer + tail)};
    // General differs by its binary, InPlace by its padded files on the usual checker.
    return runProgram(way == Way::General ? checkers.generalReader : checkers.checker, args);
}

} // namespace

void expectCase(const CheckCase& c, const Checkers& checkers, std::initializer_list<Way> ways)
{
    // With the trace inside the loop, a failed expectation names both the row and the way.
    SCOPED_TRACE(c.name);
    for (Way way : ways) {
        SCOPED_TRACE(nameOf(way));
        Scratch files;
        RunResult run = runWay(way, files, c, checkers);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out,
                  replaceAll(replaceAll(c.report, "{in}", files.path("input.txt")), "{ans}", files.path("answer.txt")));
    }
}
