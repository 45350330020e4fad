// validate FILE...: exit 0 when every test named is well-formed; otherwise
// 1, with a line on standard error for each of a test's first twenty
// faults, in UTF-8, under the test's name, and one that counts the rest. A
// file that cannot be read is its one line, the others are validated all
// the same, and the exit code is 2. "-" is standard input.
// validate --icpc: the test on standard input, as ICPC-style judges run an
// input validator: 42 for a well-formed test, 43 otherwise, its faults on
// standard error as they are, with no name before them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "jury/common/cli.h"
#include "jury/common/commandline.h"
#include "jury/common/wholefile.h"
#include "jury/testfiles/largest.h"
#include "jury/testfiles/testfile.h"

namespace {

constexpr size_t mostShown = 20;

// Where each fault line goes: under the file's name, or as it is.
using FaultLine = void (*)(const std::string& file, const std::string& line);

void sayUnderName(const std::string& file, const std::string& line)
{
    complain(file, line);
}

void sayAsItIs(const std::string&, const std::string& line)
{
    fprintf(stderr, "%s\n", line.c_str());
}

// The test's faults, the first twenty shown and the rest counted; whether
// it has none.
bool isWellFormed(const std::string& file, const std::string& bytes, FaultLine say)
{
    TestFile test = readTestFile(bytes);
    const size_t shown = std::min(test.faults.size(), mostShown);
    for (size_t i = 0; i < shown; i++)
        say(file, describe(test.faults[i]));
    const size_t more = test.faults.size() - shown;
    if (more > 0)
        say(file, "and " + std::to_string(more) + (more == 1 ? " more fault" : " more faults"));
    return test.faults.empty();
}

int validate(int argc, char** argv)
{
    bool icpc = false;
    const CommandLine line = {
        "<input file>...",
        0,
        anyNumber,
        "Checks that each test is in the one form the jury writes: a first line of two plain decimal integers, the "
        "second the number of event pairs (0 to 3000), then one event line per event (+ or -, a performer 1 to 1000, "
        "Л or П, and at an entrance Д or Н), one space between fields, CR LF after every line, nothing after the "
        "last. It names each fault, and what the checker makes of it. A lone - is standard input.",
        {flagOption("--icpc",
                    "read the test on standard input and answer as ICPC-style judges read an input validator: 42 "
                    "well-formed, 43 not; the faults on standard error as they are; no file is named then",
                    icpc)},
        {{0, "every test is well-formed"},
         {1, "some test is not: its faults on standard error, the first twenty of each and a count of the rest"},
         {exitAccepted, "with --icpc, the test is well-formed"},
         {exitRejected, "with --icpc, it is not"}},
        "tests/01 tests/02",
        "two tests"};
    int exitCode;
    std::vector<std::string> files;
    if (!readCommandLine(line, argc, argv, files, exitCode))
        return exitCode;
    if (icpc != files.empty()) {
        complainOfCall(icpc ? "--icpc reads the test on standard input and takes no file" : "missing <input file>");
        return exitBrokenCall;
    }
    std::string bytes;
    if (icpc) {
        const Reading reading = readWithin("-", testFileBound, bytes);
        return reading == Reading::Failed                                                       ? exitBrokenCall
               : reading == Reading::Whole && isWellFormed(standardInputName, bytes, sayAsItIs) ? exitAccepted
                                                                                                : exitRejected;
    }
    int gravest = 0;
    for (const std::string& file : files) {
        bytes.clear();
        const Reading reading = readWithin(file, testFileBound, bytes);
        if (reading == Reading::Failed)
            gravest = exitBrokenCall;
        else if (reading == Reading::TooLarge || !isWellFormed(shownName(file), bytes, sayUnderName))
            gravest = std::max(gravest, 1);
    }
    return gravest;
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("validate", validate, argc, argv);
}
