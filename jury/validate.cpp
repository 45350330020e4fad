// validate <input file>: exit 0 for a well-formed test; otherwise 1, with a
// line on standard error for each of the first twenty faults, in UTF-8, and
// one that counts the rest.
// validate --icpc: the same for the test on standard input, as ICPC-style
// judges run an input validator: 42 for a well-formed test, 43 otherwise.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "jury/common/cli.h"
#include "jury/testfiles/testfile.h"

namespace {

constexpr size_t mostShown = 20;

const Usage usage = {"validate", "usage: validate <input file> | validate --icpc < input file\n", 1, 1};

int validate(int argc, char** argv)
{
    int exitCode;
    if (!usageAllowsRun(usage, argc, argv, exitCode))
        return exitCode;
    const bool icpc = strcmp(argv[1], "--icpc") == 0;
    std::string bytes;
    if (!(icpc ? readStandardInput(bytes) : readWholeFile(argv[1], bytes)))
        return exitBrokenCall;
    TestFile test = readTestFile(bytes);
    const size_t shown = std::min(test.faults.size(), mostShown);
    for (size_t i = 0; i < shown; i++)
        fprintf(stderr, "%s\n", describe(test.faults[i]).c_str());
    const size_t more = test.faults.size() - shown;
    if (more > 0)
        fprintf(stderr, "and %zu more %s\n", more, more == 1 ? "fault" : "faults");
    if (icpc)
        return test.faults.empty() ? exitAccepted : exitRejected;
    return test.faults.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("validate", validate, argc, argv);
}
