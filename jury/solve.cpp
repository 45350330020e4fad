// solve <input file> [<plan file>]: prints the smallest total of microphones
// for which some plan passes the checker (the answer file's content), and
// writes such a plan as a contestant's output file when one is named.
#include <cstdio>
#include <string>

#include "jury/common/cli.h"
#include "jury/solving/solver.h"
#include "jury/testfiles/testfile.h"

namespace {

const Usage usage = {"solve", "usage: solve <input file> [<plan file>]\n", 1, 2};

int solveTest(int argc, char** argv)
{
    int exitCode;
    if (!usageAllowsRun(usage, argc, argv, exitCode))
        return exitCode;
    std::string bytes;
    if (!readWholeFile(argv[1], bytes))
        return exitBrokenCall;
    TestFile test = readTestFile(bytes);
    if (!test.faults.empty()) {
        fprintf(stderr, "%s is not a well-formed test; see validate\n", argv[1]);
        return 1;
    }
    Plan plan = solve(test.events);
    // The plan first: a total printed for a plan that was never written
    // would look like success to a script.
    if (argc == 3 && !writeWholeFile(argv[2], planText(plan)))
        return exitBrokenCall;
    std::string total = answerText(plan);
    return writeWholeFile(nullptr, total) ? 0 : exitBrokenCall;
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("solve", solveTest, argc, argv);
}
