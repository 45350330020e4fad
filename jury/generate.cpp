// generate <seed> <pairs> [--singers SHARE] [--crowd COUNT] [--left SHARE]
//          [--shape NAME]: writes a valid input file to standard output.
#include <cstdint>
#include <cstdio>
#include <string>

#include "checker/testdescription.h"
#include "jury/common/cli.h"
#include "jury/testfiles/generator.h"

namespace {

const std::string usageText = "usage: generate <seed> <pairs 0..3000> [--singers 0..1] [--crowd 1..1000] [--left 0..1] "
                              "[--shape " +
                              shapeNames("|") + "]\n";
const Usage usage = {"generate", usageText.c_str(), 2, 10};
static_assert(maxEventPairs == 3000 && maxPerformer == 1000, "the usage text names the limits");

int generate(int argc, char** argv)
{
    int exitCode;
    if (!usageAllowsRun(usage, argc, argv, exitCode))
        return exitCode;
    if (argc % 2 == 0) { // an option without its value
        fputs(usage.text, stderr);
        return exitBrokenCall;
    }
    uint64_t seed, pairs;
    GeneratorOptions options;
    bool understood = (parseCount(argv[1], 0, UINT64_MAX, seed) || badArgument("generate", "seed", argv[1])) &&
                      (parseCount(argv[2], 0, maxEventPairs, pairs) || badArgument("generate", "pairs", argv[2]));
    for (int i = 3; understood && i + 1 < argc; i += 2)
        understood = readGeneratorOption("generate", argv[i], argv[i + 1], options);
    if (!understood)
        return exitBrokenCall;
    std::string test = generateTest(seed, static_cast<int>(pairs), options);
    return writeWholeFile(nullptr, test) ? 0 : exitBrokenCall;
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("generate", generate, argc, argv);
}
