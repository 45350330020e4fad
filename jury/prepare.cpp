// prepare <folder> --tests N --seed S [--pairs P] [--singers SHARE]
//         [--crowd COUNT] [--left SHARE] [--shape NAME] [--plans | --package
//         [--name SHORT] [--samples K] [--pictures]] [--force]:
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
#include "jury/common/commandline.h"
#include "jury/common/stops.h"
#include "jury/common/wholefile.h"
#include "jury/packaging/outputfolder.h"
#include "jury/packaging/problempackage.h"
#include "jury/packaging/setlayout.h"
#include "jury/solving/solver.h"
#include "jury/testfiles/generator.h"
#include "jury/testfiles/generatoroptions.h"
#include "jury/testfiles/testfile.h"

namespace {

struct Request {
    std::string folder, shortName = defaultShortName;
    uint64_t tests = 0, seed = 0, pairs = maxEventPairs, samples = 1;
    bool testsGiven = false, seedGiven = false, plans = false, package = false, force = false;
    bool nameGiven = false, samplesGiven = false, pictures = false;
    GeneratorOptions options;
    std::string optionWords; // as given, but --force: what writes the same set again
};

// The pairs of test i: the set grows to the largest test.
uint64_t testPairs(const Request& request, uint64_t i)
{
    return (request.pairs * i + request.tests - 1) / request.tests;
}

// The largest program a package carries: the validators are a few
// megabytes, statically linked.
const ReadBound programBound = {size_t{64} << 20, "the largest program a package carries"};

uint64_t testSeed(uint64_t seed, uint64_t i)
{
    return seed * 1000003u + i;
}

// The option, which also sets `taken` when it is taken.
Option given(Option option, bool& taken)
{
    option.take = [take = std::move(option.take), &taken](const char* value) { return taken = take(value); };
    return option;
}

// The options, each of them but --force also written into optionWords as it
// is taken.
std::vector<Option> options(Request& request)
{
    const std::string most = std::to_string(maxEventPairs);
    std::vector<Option> options = {
        given(countOption("--tests", "N", "how many tests, 1 to 9999; required", 1, 9999, request.tests),
              request.testsGiven),
        given(countOption("--seed", "S", "the set's seed, a plain decimal number below 2^64; required", 0, UINT64_MAX,
                          request.seed),
              request.seedGiven),
        countOption("--pairs", "P",
                    "the largest test's event pairs, 1 to " + most + " (default " + most +
                        "); test i of N has P*i/N rounded up",
                    1, maxEventPairs, request.pairs),
        flagOption("--plans", "also write each test's reference plan NN.plan, an output that passes", request.plans),
        flagOption("--package", "write a problem package for ICPC-style judges into FOLDER/SHORT instead",
                   request.package),
        {"--name", "SHORT",
         "the package's short name, lower-case letters a-z and digits 0-9 (default " + defaultShortName +
             "); with --package only",
         [&request](const char* value) {
             request.shortName = value;
             return request.nameGiven = isShortName(value) || badArgument("--name (a-z and 0-9 only)", value);
         }},
        flagOption("--pictures",
                   "have the package's output validator draw each submission's picture, plan.svg, in its feedback "
                   "folder; with --package only",
                   request.pictures),
        given(countOption("--samples", "K",
                          "how many of the first tests are the package's samples, 0 to N-1 (default 1); with "
                          "--package only",
                          0, 9999, request.samples),
              request.samplesGiven),
        flagOption("--force",
                   "write into a folder that holds files, removing first the files of an earlier set (NN, NN.a, "
                   "NN.plan) or what prepare wrote into a package, and nothing else",
                   request.force),
    };
    for (Option& option : generatorOptions(request.options, "a mix of every shape, the largest test random"))
        options.push_back(std::move(option));
    for (Option& option : options) {
        if (option.name == "--force")
            continue;
        option.take = [take = std::move(option.take), name = option.name, &request](const char* value) {
            request.optionWords +=
                (request.optionWords.empty() ? "" : " ") + name + (value ? " " + std::string(value) : "");
            return take(value);
        };
    }
    return options;
}

// The options that only make sense together.
bool optionsAgree(const Request& request)
{
    if (!request.testsGiven || !request.seedGiven)
        return badArgument("arguments", "a call without --tests or --seed");
    if (!request.package && (request.nameGiven || request.samplesGiven || request.pictures))
        return badArgument("arguments", "--name, --samples or --pictures without --package");
    if (request.package && request.plans)
        return badArgument("arguments", "--plans with --package (its answers are the plans)");
    if (request.package && request.samples >= request.tests)
        return badArgument("--samples", std::to_string(request.samples) + " of " + std::to_string(request.tests) +
                                            " tests, leaving none secret");
    return true;
}

bool readArguments(int argc, char** argv, Request& request, int& exitCode)
{
    const CommandLine line = {
        "<folder>",
        1,
        1,
        "Writes a ready test set in the layout most judges read: the tests FOLDER/01, 02, ... and beside each its "
        "answer 01.a, the smallest total; or, with --package, a whole problem package for ICPC-style judges. The "
        "set grows to its largest test; test i's seed is derived from S and i, and the same arguments give the "
        "same bytes. Every test is validated and solved on the way. A folder holds one set: prepare writes only "
        "into an empty one, or with --force.",
        options(request),
        {{0, "the set written"}, {exitInternalError, "an internal error, such as a generated test that is not valid"}},
        "tests --tests 20 --seed 1 --plans",
        "a set of 20 tests with their plans"};
    std::vector<std::string> arguments;
    if (!readCommandLine(line, argc, argv, arguments, exitCode))
        return false;
    request.folder = arguments[0];
    exitCode = exitBrokenCall;
    return optionsAgree(request);
}

// Removes the files of a set from the folder: an earlier set's, or what a
// stopped run wrote, its temporaries included.
bool removeSet(const OutputFolder& folder, const Request& request)
{
    return request.package ? removeEarlierPackage(folder) : folder.removeFiles(isSetFileName);
}

// A folder holds one set: an empty one is taken as it is, and one that holds
// anything only with --force, which first removes an earlier set's files.
// The temporaries a stopped run may have left hold nothing, and go.
bool claim(const OutputFolder& folder, const Request& request)
{
    bool holdsAnything;
    if (!(request.package ? packageHoldsAnything(folder, holdsAnything)
                          : folder.holdsAnything(isSetFileName, holdsAnything)))
        return false;
    if (holdsAnything && !request.force) {
        return complain(folder.path(), "holds files already; " + programName() +
                                           " writes into an empty folder (--force replaces an earlier set)");
    }
    return removeSet(folder, request);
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
        return complain("test " + testName(i, request.tests), "not valid: " + describe(test.faults[0]));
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
    const std::string path = programBeside(tool);
    if (access(path.c_str(), X_OK) == 0)
        return readWithin(path, programBound, bytes) == Reading::Whole;
    return complain(path.empty() ? tool : path,
                    "no " + siblingName(tool) + " beside " + programName() + " to copy into the package");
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
    if (!folders.root.open(programName().c_str(), path) || !claim(folders.root, request))
        return false;
    if (!request.package)
        return true;
    return openTestFolders(request.samples > 0, folders);
}

// A stop that came while the set was written ends the run once what it
// wrote is removed, so that the folder holds no part of a set: a plain
// rerun writes it.
int stopped(const Request& request, const PackageFolders& folders, bool terminal)
{
    if (terminal)
        fputc('\n', stderr);
    removeSet(folders.root, request);
    takePendingStop();
    return exitInternalError; // not reached: the stop ends the process
}

int prepare(int argc, char** argv)
{
    int exitCode;
    Request request;
    if (!readArguments(argc, argv, request, exitCode))
        return exitCode;
    std::string adapter, validator;
    PackageFolders folders;
    holdStops();
    if ((request.package && !readValidators(adapter, validator)) || !openDestination(request, folders))
        return exitBrokenCall;
    const bool terminal = isatty(STDERR_FILENO) == 1;
    for (uint64_t i = 1; i <= request.tests; i++) {
        if (stopPending())
            return stopped(request, folders, terminal);
        std::string input;
        Plan plan;
        if (!makeTest(request, i, input, plan))
            return exitInternalError;
        if (!folderOf(request, folders, i).write(filesOf(request, i, input, plan)))
            return exitBrokenCall;
        if (terminal)
            fprintf(stderr, "\r%s: %llu of %llu tests", programName().c_str(), static_cast<unsigned long long>(i),
                    static_cast<unsigned long long>(request.tests));
    }
    if (terminal)
        fputc('\n', stderr);
    if (request.package &&
        !writePackageFrame(folders, problemYaml(request.shortName, request.seed, request.optionWords, request.pictures),
                           adapter, validator))
        return exitBrokenCall;
    return stopPending() ? stopped(request, folders, false) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("prepare", prepare, argc, argv);
}
