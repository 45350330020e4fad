// generate <seed> <pairs> [--singers SHARE] [--crowd COUNT] [--left SHARE]
//          [--shape NAME]: writes a valid input file to standard output.
#include <cstdint>
#include <cstdio>
#include <string>

#include "checker/testdescription.h"
#include "jury/common/cli.h"
#include "jury/common/commandline.h"
#include "jury/common/wholefile.h"
#include "jury/testfiles/generator.h"
#include "jury/testfiles/generatoroptions.h"

namespace {

int generate(int argc, char** argv)
{
    GeneratorOptions options;
    // The two 2s are the least and the most positional arguments, so arguments[0] and arguments[1]
    // exist once readCommandLine has succeeded. The options object is handed over here, before the
    // command line is read, and must outlive this description.
    const CommandLine line = {
        "<seed> <pairs>",
        2,
        2,
        "Writes a valid test of that many event pairs (0 to " + std::to_string(maxEventPairs) +
            ") to standard output, in code page 866 with CR LF line ends: the same bytes for the same seed (a plain "
            "decimal number below 2^64) and options on every machine.",
        generatorOptions(options, "random"),
        {{0, "the test written"}},
        "17 3000 --crowd 20 >test.txt",
        "a test of 3000 pairs with at most 20 performers on stage"};
    int exitCode;
    std::vector<std::string> arguments;
    if (!readCommandLine(line, argc, argv, arguments, exitCode))
        return exitCode;
    // The seed may take the whole 64-bit range, while pairs is held to maxEventPairs before it is
    // narrowed to int below.
    uint64_t seed, pairs;
    if (!readCount("seed", arguments[0], 0, UINT64_MAX, seed) ||
        !readCount("pairs", arguments[1], 0, maxEventPairs, pairs))
        return exitBrokenCall;
    std::string test = generateTest(seed, static_cast<int>(pairs), options);
    // A null path means standard output. Nothing goes there earlier, and a failed write ends in
    // exitBrokenCall.
    return writeWholeFile(nullptr, test) ? 0 : exitBrokenCall;
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("generate", generate, argc, argv);
}
