// prepare <folder> --tests N --seed S [--pairs P] [--singers SHARE]
//         [--crowd COUNT] [--left SHARE] [--shape NAME] [--plans | --package
//         [--name SHORT] [--samples K]] [--force]:
// writes a ready test set in the layout most judges read: FOLDER/01, 02, ...
// and each answer FOLDER/01.a, the smallest total; with --plans also each
// reference plan FOLDER/01.plan. With --package it writes instead a whole
// problem package, FOLDER/SHORT (microphones unless given), for ICPC-style
// judges. Test i of N has about P·i/N pairs (P: 3000 unless given), so the
// set grows to the largest test; its seed is derived from S and i. The same
// arguments give the same bytes. Every test is validated and solved on the
// way.
//
// A folder holds one set: prepare writes only into an empty one, or with
// --force removes the files of an earlier set first, and nothing else. Each
// test's files appear whole or not at all.
//
// Exit 0 done, 2 a broken call (an argument, a folder that holds files, a
// file that cannot be written), 3 an internal error (a generated test that is
// not valid).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "checker/testdescription.h"
#include "jury/common/cli.h"
#include "jury/packaging/outputfolder.h"
#include "jury/packaging/problempackage.h"
#include "jury/packaging/setlayout.h"
#include "jury/solving/solver.h"
#include "jury/testfiles/generator.h"
#include "jury/testfiles/testfile.h"

namespace {

const Usage usage = {"prepare",
                     "usage: prepare <folder> --tests N --seed S [--pairs 1..3000] [--singers 0..1] "
                     "[--crowd 1..1000] [--left 0..1] [--shape NAME]\n"
                     "               [--plans | --package [--name SHORT] [--samples 0..N-1]] [--force]\n",
                     1, 21};

struct Request {
    std::string folder, shortName = defaultShortName;
    uint64_t tests = 0, seed = 0, pairs = maxEventPairs, samples = 1;
    bool testsGiven = false, seedGiven = false, plans = false, package = false, force = false;
    bool nameGiven = false, samplesGiven = false;
    GeneratorOptions options;
    std::string optionWords; // as given, but --force: what writes the same set again
};

// The pairs of test i: the set grows to the largest test.
uint64_t testPairs(const Request& request, uint64_t i)
{
    return (request.pairs * i + request.tests - 1) / request.tests;
}

uint64_t testSeed(uint64_t seed, uint64_t i)
{
    return seed * 1000003u + i;
}

// A count option's value into value; false, with the line of badArgument.
bool readCount(const char* name, const char* value, uint64_t low, uint64_t high, uint64_t& into)
{
    return parseCount(value, low, high, into) || badArgument("prepare", name, value);
}

bool readFlag(const char* name, Request& request)
{
    for (auto [flag, into] : {std::pair{"--plans", &request.plans}, std::pair{"--package", &request.package},
                              std::pair{"--force", &request.force}})
        if (strcmp(name, flag) == 0)
            return *into = true;
    return false;
}

bool readOption(const char* name, const char* value, Request& request)
{
    if (strcmp(name, "--tests") == 0)
        return request.testsGiven = readCount(name, value, 1, 9999, request.tests);
    if (strcmp(name, "--seed") == 0)
        return request.seedGiven = readCount(name, value, 0, UINT64_MAX, request.seed);
    if (strcmp(name, "--pairs") == 0)
        return readCount(name, value, 1, maxEventPairs, request.pairs);
    if (strcmp(name, "--samples") == 0)
        return request.samplesGiven = readCount(name, value, 0, 9999, request.samples);
    if (strcmp(name, "--name") == 0) {
        request.shortName = value;
        return request.nameGiven = isShortName(value) || badArgument("prepare", "--name (a-z and 0-9 only)", value);
    }
    return readGeneratorOption("prepare", name, value, request.options);
}

// The options that only make sense together.
bool optionsAgree(const Request& request)
{
    if (!request.testsGiven || !request.seedGiven)
        return badArgument("prepare", "arguments", "a call without --tests or --seed");
    if (!request.package && (request.nameGiven || request.samplesGiven))
        return badArgument("prepare", "arguments", "--name or --samples without --package");
    if (request.package && request.plans)
        return badArgument("prepare", "arguments", "--plans with --package (its answers are the plans)");
    if (request.package && request.samples >= request.tests)
        return badArgument(
            "prepare", "--samples",
            (std::to_string(request.samples) + " of " + std::to_string(request.tests) + " tests, leaving none secret")
                .c_str());
    return true;
}

bool readArguments(int argc, char** argv, Request& request)
{
    request.folder = argv[1];
    for (int i = 2; i < argc; i++) {
        const char* name = argv[i];
        if (readFlag(name, request)) {
            if (strcmp(name, "--force") != 0)
                request.optionWords += std::string(request.optionWords.empty() ? "" : " ") + name;
            continue;
        }
        if (i + 1 == argc)
            return badArgument("prepare", "option without a value", name);
        const char* value = argv[++i];
        if (!readOption(name, value, request))
            return false;
        request.optionWords += std::string(request.optionWords.empty() ? "" : " ") + name + " " + value;
    }
    return optionsAgree(request);
}

// A folder holds one set: an empty one is taken as it is, and one that holds
// anything only with --force, which first removes an earlier set's files.
bool claim(const OutputFolder& folder, const Request& request)
{
    bool holdsAnything;
    if (!folder.holdsAnything(holdsAnything))
        return false;
    if (!holdsAnything)
        return true;
    if (!request.force) {
        fprintf(stderr,
                "prepare: %s: holds files already; prepare writes into an empty folder (--force replaces "
                "an earlier set)\n",
                folder.path().c_str());
        return false;
    }
    return request.package ? removeEarlierPackage(folder) : folder.removeFiles(isSetFileName);
}

// The options of test i: the call's, with the shape of the mix unless the
// call named one.
GeneratorOptions testOptions(const Request& request, uint64_t i)
{
    GeneratorOptions options = request.options;
    if (!options.shape)
        options.shape = mixedShape(i, request.tests);
    return options;
}

// Test i, validated, with the smallest plan; false when the generator made
// an invalid test.
bool makeTest(const Request& request, uint64_t i, std::string& input, Plan& plan)
{
    input = generateTest(testSeed(request.seed, i), static_cast<int>(testPairs(request, i)), testOptions(request, i));
    TestFile test = readTestFile(input);
    if (!test.faults.empty()) {
        fprintf(stderr, "prepare: test %s is not valid: %s\n", testName(i, request.tests).c_str(),
                describe(test.faults[0]).c_str());
        return false;
    }
    plan = solve(test.events);
    return true;
}

// The folder test i goes into: a package's first tests are its samples.
const OutputFolder& folderOf(const Request& request, const PackageFolders& folders, uint64_t i)
{
    if (!request.package)
        return folders.root;
    return i <= request.samples ? folders.sample : folders.secret;
}

std::vector<NewFile> filesOf(const Request& request, uint64_t i, const std::string& input, const Plan& plan)
{
    const std::string name = testName(i, request.tests);
    if (request.package)
        return {{name + inputEnd, input}, {name + packageAnswerEnd, planText(plan)}};
    std::vector<NewFile> files = {{name, input}, {name + answerEnd, answerText(plan)}};
    if (request.plans)
        files.push_back({name + planEnd, planText(plan)});
    return files;
}

// A program a package carries, from beside prepare.
bool readProgram(const char* tool, std::string& bytes)
{
    const std::string path = programBeside("prepare", tool);
    if (access(path.c_str(), X_OK) == 0)
        return readWholeFile(path.c_str(), bytes);
    fprintf(stderr, "prepare: %s: no %s beside prepare to copy into the package\n", path.c_str(), tool);
    return false;
}

// The programs a package carries, read before anything is written so that a
// missing one fails at once.
bool readValidators(std::string& adapter, std::string& validator)
{
    return readProgram("icpc-validator", adapter) && readProgram("validate", validator);
}

// Opens and claims the folder the set goes into: FOLDER, or FOLDER/SHORT
// with its test folders for a package.
bool openDestination(const Request& request, PackageFolders& folders)
{
    const std::string path = request.package ? request.folder + "/" + request.shortName : request.folder;
    if (!folders.root.open("prepare", path) || !claim(folders.root, request))
        return false;
    if (!request.package)
        return true;
    return openTestFolders(request.samples > 0, folders);
}

int prepare(int argc, char** argv)
{
    int exitCode;
    if (!usageAllowsRun(usage, argc, argv, exitCode))
        return exitCode;
    Request request;
    if (!readArguments(argc, argv, request))
        return exitBrokenCall;
    std::string adapter, validator;
    PackageFolders folders;
    if ((request.package && !readValidators(adapter, validator)) || !openDestination(request, folders))
        return exitBrokenCall;
    const bool terminal = isatty(STDERR_FILENO) == 1;
    for (uint64_t i = 1; i <= request.tests; i++) {
        std::string input;
        Plan plan;
        if (!makeTest(request, i, input, plan))
            return exitInternalError;
        if (!folderOf(request, folders, i).write(filesOf(request, i, input, plan)))
            return exitBrokenCall;
        if (terminal)
            fprintf(stderr, "\rprepare: %llu of %llu tests", static_cast<unsigned long long>(i),
                    static_cast<unsigned long long>(request.tests));
    }
    if (terminal)
        fputc('\n', stderr);
    if (request.package &&
        !writePackageFrame(folders, problemYaml(request.shortName, request.seed, request.optionWords), adapter,
                           validator))
        return exitBrokenCall;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("prepare", prepare, argc, argv);
}
