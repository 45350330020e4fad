// solve <input file> [<plan file>]: prints the smallest total of microphones
// for which some plan passes the checker (the answer file's content), and
// writes such a plan as a contestant's output file when one is named. "-"
// is the test on standard input.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "jury/common/cli.h"
#include "jury/common/commandline.h"
#include "jury/common/wholefile.h"
#include "jury/solving/solver.h"
#include "jury/testfiles/largest.h"
#include "jury/testfiles/testfile.h"

namespace {

int solveTest(int argc, char** argv)
{
    const CommandLine line = {
        "<input file> [<plan file>]",
        1,
        2,
        "Prints the smallest total of microphones for which some plan passes the checker, the content of the "
        "test's answer file, and with a plan file writes such a plan there, as a contestant's output. The test "
        "must be well-formed (see " +
            siblingName("validate") + "); a lone - is the test on standard input.",
        {},
        {{0, "the total printed, and the plan written"},
         {1, "the test is not well-formed: nothing printed or written"}},
        "test.txt test.plan >test.ans",
        "a test's answer and a plan that reaches it"};
    int exitCode;
    std::vector<std::string> files;
    if (!readCommandLine(line, argc, argv, files, exitCode))
        return exitCode;
    std::string bytes;
    const Reading reading = readWithin(files[0], testFileBound, bytes);
    if (reading == Reading::Failed)
        return exitBrokenCall;
    if (reading == Reading::TooLarge)
        return 1;
    TestFile test = readTestFile(bytes);
    if (!test.faults.empty()) {
        complain(shownName(files[0]), "not a well-formed test; see " + siblingName("validate"));
        return 1;
    }
    // The plan never replaces the test it was made from.
    CallFiles read;
    if (files[0] == "-")
        read.addDescriptor(STDIN_FILENO, standardInputName);
    else
        read.add(files[0]);
    if (files.size() == 2 && !read.allow(files[1]))
        return exitBrokenCall;
    Plan plan = solve(test.events);
    // The plan first: a total printed for a plan that was never written
    // would look like success to a script.
    if (files.size() == 2 && !writeWholeFile(files[1].c_str(), planText(plan)))
        return exitBrokenCall;
    std::string total = answerText(plan);
    return writeWholeFile(nullptr, total) ? 0 : exitBrokenCall;
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("solve", solveTest, argc, argv);
}
