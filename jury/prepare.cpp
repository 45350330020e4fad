// prepare <folder> --tests N --seed S [--pairs P] [--singers SHARE]
//         [--crowd COUNT] [--left SHARE] [--plans]:
// writes a ready test set in the layout most judges read: FOLDER/01, 02, ...
// and each answer FOLDER/01.a, the smallest total; with --plans also each
// reference plan FOLDER/01.plan. Test i of N has about P·i/N pairs (P: 3000
// unless given), so the set grows to the largest test; its seed is derived
// from S and i. The same arguments give the same bytes. Every test is
// validated and solved on the way. Exit 0 done, 2 a broken call, 3 an
// internal error (a generated test that is not valid).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "checker/testdescription.h"
#include "jury/common/cli.h"
#include "jury/solving/solver.h"
#include "jury/testfiles/generator.h"
#include "jury/testfiles/testfile.h"

namespace {

const Usage usage = {"prepare",
                     "usage: prepare <folder> --tests N --seed S [--pairs 1..3000] [--singers 0..1] "
                     "[--crowd 1..1000] [--left 0..1] [--plans]\n",
                     1, 14};

struct Request {
    std::string folder;
    uint64_t tests = 0, seed = 0, pairs = maxEvents / 2;
    bool testsGiven = false, seedGiven = false, plans = false;
    GeneratorOptions options;
};

// A count option's value into value; false, with the line of badArgument.
bool readCount(const char* name, const char* value, uint64_t low, uint64_t high, uint64_t& into)
{
    return parseCount(value, low, high, into) || badArgument("prepare", name, value);
}

bool readArguments(int argc, char** argv, Request& request)
{
    request.folder = argv[1];
    for (int i = 2; i < argc; i++) {
        const char* name = argv[i];
        if (strcmp(name, "--plans") == 0) {
            request.plans = true;
            continue;
        }
        if (i + 1 == argc)
            return badArgument("prepare", "option without a value", name);
        const char* value = argv[++i];
        bool understood;
        if (strcmp(name, "--tests") == 0)
            understood = request.testsGiven = readCount(name, value, 1, 9999, request.tests);
        else if (strcmp(name, "--seed") == 0)
            understood = request.seedGiven = readCount(name, value, 0, UINT64_MAX, request.seed);
        else if (strcmp(name, "--pairs") == 0)
            understood = readCount(name, value, 1, maxEvents / 2, request.pairs);
        else
            understood = readGeneratorOption("prepare", name, value, request.options);
        if (!understood)
            return false;
    }
    if (!request.testsGiven || !request.seedGiven)
        return badArgument("prepare", "arguments", "a call without --tests or --seed");
    return true;
}

// "01" to "99", or as many digits as the count needs.
std::string testName(uint64_t i, uint64_t count)
{
    size_t width = std::max<size_t>(2, std::to_string(count).size());
    std::string digits = std::to_string(i);
    return std::string(width - std::min(width, digits.size()), '0') + digits;
}

uint64_t testSeed(uint64_t seed, uint64_t i)
{
    return seed * 1000003u + i;
}

int prepare(int argc, char** argv)
{
    int exitCode;
    if (!usageAllowsRun(usage, argc, argv, exitCode))
        return exitCode;
    Request request;
    if (!readArguments(argc, argv, request))
        return exitBrokenCall;
    std::error_code error;
    std::filesystem::create_directories(request.folder, error);
    if (error) {
        fprintf(stderr, "prepare: %s: cannot be made: %s\n", request.folder.c_str(), error.message().c_str());
        return exitBrokenCall;
    }
    const bool terminal = isatty(STDERR_FILENO) == 1;
    for (uint64_t i = 1; i <= request.tests; i++) {
        const uint64_t pairs = (request.pairs * i + request.tests - 1) / request.tests;
        const std::string path = request.folder + "/" + testName(i, request.tests);
        std::string input = generateTest(testSeed(request.seed, i), static_cast<int>(pairs), request.options);
        TestFile test = readTestFile(input);
        if (!test.faults.empty()) {
            fprintf(stderr, "prepare: test %s is not valid: %s\n", path.c_str(), describe(test.faults[0]).c_str());
            return exitInternalError;
        }
        Plan plan = solve(test.events);
        std::string answer = answerText(plan);
        if (!writeWholeFile(path.c_str(), input) || !writeWholeFile((path + ".a").c_str(), answer) ||
            (request.plans && !writeWholeFile((path + ".plan").c_str(), planText(plan))))
            return exitBrokenCall;
        if (terminal)
            fprintf(stderr, "\rprepare: %llu of %llu tests", static_cast<unsigned long long>(i),
                    static_cast<unsigned long long>(request.tests));
    }
    if (terminal)
        fputc('\n', stderr);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("prepare", prepare, argc, argv);
}
