// prepare: a whole test set, validated and solved, the same bytes for the
// same arguments; one set to a folder, written whole; and the problem package.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <regex>
#include <set>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tests/e2e/jurytools.h"
#include "tests/support/reports.h"
#include "tests/support/run.h"
#include "tests/support/sanitizers.h"

namespace {

// Every entry below the folder, by its path in it, folders with a "/" at the end.
std::set<std::string> listing(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string name = std::filesystem::relative(entry.path(), folder).string();
        names.insert(entry.is_directory() && !entry.is_symlink() ? name + "/" : name);
    }
    return names;
}

// Test i's name in a set whose names have that many digits.
std::string numbered(int i, int width)
{
    char name[16];
    snprintf(name, sizeof name, "%0*d", width, i);
    return name;
}

TEST(PrepareTest, WritesValidatedTestsWithTheirAnswersAndPlans)
{
    Scratch files;
    const std::string set = files.path("set");
    ASSERT_EQ(prepare(set, {"--tests", "3", "--seed", "5", "--plans", "--crowd", "20", "--pairs", "10"}).exitCode, 0);
    for (const char* name : {"01", "02", "03"}) {
        SCOPED_TRACE(name);
        const std::string test = set + "/" + name;
        EXPECT_EQ(runProgram(tools + "/validate", {"validate", test}).exitCode, 0);
        // The reference plan passes with the answer: the answer is the solver's total.
        RunResult check = runProgram(checker, {"checker", test, test + ".plan", test + ".a"});
        EXPECT_EQ(check.exitCode, 0);
        EXPECT_EQ(check.out, okReport());
        EXPECT_EQ(readFileIfAny(test + ".a"), runProgram(tools + "/solve", {"solve", test}).out);
    }
    // Test i of N is generate's test of seed S·1000003 + i with P·i/N pairs
    // rounded up, the set growing to the largest test, and the shapes taken
    // in turn from the largest down.
    const std::vector<std::string> derived[] = {{"01", "4", "nest"}, {"02", "7", "stair"}, {"03", "10", "random"}};
    for (int i = 0; i < 3; i++) {
        RunResult generated =
            runProgram(tools + "/generate", {"generate", std::to_string(5 * 1000003 + i + 1), derived[i][1], "--crowd",
                                             "20", "--shape", derived[i][2]});
        EXPECT_EQ(readFileIfAny(set + "/" + derived[i][0]), generated.out) << derived[i][0];
    }
    EXPECT_FALSE(readFileIfAny(set + "/04").has_value());

    // The same arguments, the same bytes; another seed, other tests.
    const std::string again = files.path("again"), other = files.path("other");
    ASSERT_EQ(prepare(again, {"--tests", "3", "--seed", "5", "--plans", "--crowd", "20", "--pairs", "10"}).exitCode, 0);
    ASSERT_EQ(prepare(other, {"--tests", "3", "--seed", "6", "--crowd", "20", "--pairs", "10"}).exitCode, 0);
    for (const char* name : {"01", "01.a", "01.plan", "03", "03.a"})
        EXPECT_EQ(readFileIfAny(set + "/" + name), readFileIfAny(again + "/" + name)) << name;
    EXPECT_NE(readFileIfAny(set + "/03"), readFileIfAny(other + "/03"));
    EXPECT_FALSE(readFileIfAny(other + "/01.plan").has_value());
}

// The names have one width for the whole set, so that sorted as strings they
// are in numeric order: two digits up to 99 tests, then as many as the count.
TEST(PrepareTest, NamesHaveTheWidthOfTheWholeSet)
{
    const std::pair<int, int> widths[] = {{9, 2}, {10, 2}, {99, 2}, {100, 3}, {999, 3}, {1000, 4}};
    for (auto [tests, width] : widths) {
        SCOPED_TRACE(tests);
        Scratch files;
        const std::string set = files.path("set");
        ASSERT_EQ(prepare(set, {"--tests", std::to_string(tests), "--seed", "2", "--pairs", "1"}).exitCode, 0);
        std::set<std::string> expected;
        for (int i = 1; i <= tests; i++)
            expected.insert({numbered(i, width), numbered(i, width) + ".a"});
        EXPECT_EQ(listing(set), expected);
    }
}

// A folder holds one set: one that holds anything is refused, and --force
// removes an earlier set's files (of any width, and what a killed run left
// half-written) and nothing else, following no symbolic link.
TEST(PrepareTest, OneSetToAFolder)
{
    Scratch files;
    const std::string set = files.path("set");
    mkdir(set.c_str(), 0755);
    files.write("set/notes.txt", "the jury's");
    RunResult refused = prepare(set, {"--tests", "2", "--seed", "1", "--pairs", "5"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err,
              "prepare: " + set +
                  ": holds files already; prepare writes into an empty folder (--force replaces an earlier "
                  "set)\n");
    EXPECT_EQ(listing(set), std::set<std::string>{"notes.txt"});

    ASSERT_EQ(prepare(set, {"--tests", "100", "--seed", "1", "--pairs", "1", "--plans", "--force"}).exitCode, 0);
    const std::set<std::string> juryFiles = {"notes.txt", "1", "01.b", "01.plan.old", "a01", "old/", "old/01", "05/"};
    for (const std::string& name : juryFiles)
        if (name.back() == '/')
            mkdir(files.path("set/" + name).c_str(), 0755);
        else
            files.write("set/" + name, "the jury's");
    files.write("set/.07.a.part", "left by a killed run");
    const std::string victim = files.write("victim", "not prepare's");
    unlink((set + "/02").c_str());
    symlink(victim.c_str(), (set + "/02").c_str());

    ASSERT_EQ(prepare(set, {"--tests", "3", "--seed", "1", "--pairs", "5", "--force"}).exitCode, 0);
    std::set<std::string> expected = juryFiles;
    expected.insert({"01", "01.a", "02", "02.a", "03", "03.a"});
    EXPECT_EQ(listing(set), expected);
    EXPECT_EQ(readFileIfAny(victim), "not prepare's");
    struct stat status;
    ASSERT_EQ(lstat((set + "/02").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));

    // The folder itself may not be a link, with --force neither.
    const std::string link = files.path("link");
    mkdir(files.path("target").c_str(), 0755);
    symlink(files.path("target").c_str(), link.c_str());
    for (bool force : {false, true}) {
        std::vector<std::string> options = {"--tests", "1", "--seed", "1"};
        if (force)
            options.push_back("--force");
        RunResult throughALink = prepare(link, options);
        EXPECT_EQ(throughALink.exitCode, 2);
        EXPECT_EQ(throughALink.err, "prepare: " + link + ": is a symbolic link; nothing is written through one\n");
    }
    EXPECT_EQ(listing(files.path("target")), std::set<std::string>{});
}

// A run that fails leaves the tests it wrote whole and no part of the one it
// was writing: here the file-size limit lets the first test through and
// stops the second, larger one; the tool reports it instead of dying of
// SIGXFSZ.
TEST(PrepareTest, AFailedRunLeavesNoHalfWrittenTest)
{
    Scratch files;
    const std::string whole = files.path("whole"), cut = files.path("cut");
    const std::vector<std::string> options = {"--tests", "2", "--seed", "3", "--plans"};
    ASSERT_EQ(prepare(whole, options).exitCode, 0);
    const rlim_t second = readFileIfAny(whole + "/02")->size();
    ASSERT_GT(second, readFileIfAny(whole + "/01")->size() + 100);
    RunResult run = runTool("prepare", {cut, "--tests", "2", "--seed", "3", "--plans"}, {}, [second] {
        signal(SIGXFSZ, SIG_DFL);
        const rlimit limit = {second - 1, second - 1};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "prepare: " + cut + "/02: cannot be written: File too large\n");
    EXPECT_EQ(listing(cut), (std::set<std::string>{"01", "01.a", "01.plan"}));
}

// A test's files appear together or not at all: a write or a rename that
// fails halfway through the second test takes back what it made of it.
TEST(PrepareTest, ATestIsWrittenWholeOrNotAtAll)
{
    const std::string strace = STRACE_BINARY;
    if (access(strace.c_str(), X_OK) != 0)
        GTEST_SKIP() << "strace is not installed";
    // Each test is three writes and three renames, in the order 01, 01.a, 01.plan.
    const std::pair<std::string, std::string> faults[] = {
        {"write:error=ENOSPC:when=6", "02.plan: cannot be written: No space left on device"},
        {"renameat,renameat2:error=EIO:when=5", "02.a: cannot be written: Input/output error"},
    };
    for (const auto& [fault, line] : faults) {
        SCOPED_TRACE(fault);
        Scratch files;
        const std::string set = files.path("set");
        RunResult run = runProgram(strace,
                                   {"strace", "-qq", "-o", "/dev/null", "-e", "inject=" + fault, tools + "/prepare",
                                    set, "--tests", "2", "--seed", "1", "--plans"},
                                   {"ASAN_OPTIONS=detect_leaks=0"}); // no leak check under ptrace
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "prepare: " + set + "/" + line + "\n");
        EXPECT_EQ(listing(set), (std::set<std::string>{"01", "01.a", "01.plan"}));
    }
}

const std::string packageLayout[] = {"data/",
                                     "data/sample/",
                                     "data/secret/",
                                     "input_validators/",
                                     "input_validators/microphones/",
                                     "input_validators/microphones/build",
                                     "input_validators/microphones/run",
                                     "input_validators/microphones/validate",
                                     "output_validators/",
                                     "output_validators/microphones/",
                                     "output_validators/microphones/build",
                                     "output_validators/microphones/run",
                                     "problem.yaml"};

// The package's folders and files, and the tests of each group.
std::set<std::string> packageListing(const std::vector<std::string>& samples, const std::vector<std::string>& secret)
{
    std::set<std::string> names(std::begin(packageLayout), std::end(packageLayout));
    if (samples.empty())
        names.erase("data/sample/");
    for (const auto& [group, tests] : {std::pair{"data/sample/", samples}, std::pair{"data/secret/", secret}})
        for (const std::string& test : tests)
            names.insert({group + test + ".in", group + test + ".ans"});
    return names;
}

bool isExecutable(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 0111) == 0111;
}

// FOLDER/SHORT is the whole package: the first test is the sample and the
// rest secret, each answer the test's reference plan; the validators are the
// built programs themselves, so that a judge host needs nothing installed;
// problem.yaml names the options that write it again, and they do, byte for
// byte.
TEST(PrepareTest, WritesAProblemPackage)
{
    Scratch files;
    const std::string contest = files.path("contest"), package = contest + "/microphones";
    mkdir(contest.c_str(), 0755);
    const std::string other = files.write("contest/other", "another problem");
    RunResult run = prepare(contest, {"--tests", "3", "--seed", "4", "--pairs", "10", "--crowd", "5", "--package"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(listing(package), packageListing({"01"}, {"02", "03"}));
    EXPECT_EQ(readFileIfAny(other), "another problem");

    const std::string plain = files.path("plain");
    ASSERT_EQ(prepare(plain, {"--tests", "3", "--seed", "4", "--pairs", "10", "--crowd", "5", "--plans"}).exitCode, 0);
    for (const std::string test : {"sample/01", "secret/02", "secret/03"}) {
        SCOPED_TRACE(test);
        const std::string number = test.substr(test.size() - 2);
        EXPECT_EQ(readFileIfAny(package + "/data/" + test + ".in"), readFileIfAny(plain + "/" + number));
        EXPECT_EQ(readFileIfAny(package + "/data/" + test + ".ans"), readFileIfAny(plain + "/" + number + ".plan"));
    }

    const std::string output = package + "/output_validators/microphones/",
                      input = package + "/input_validators/microphones/";
    EXPECT_EQ(readFileIfAny(output + "run"), readFileIfAny(tools + "/icpc-validator"));
    EXPECT_EQ(readFileIfAny(input + "validate"), readFileIfAny(tools + "/validate"));
    for (const std::string& program :
         {output + "build", output + "run", input + "build", input + "run", input + "validate"})
        EXPECT_TRUE(isExecutable(program)) << program;
    for (const std::string& build : {output + "build", input + "build"}) {
        RunResult built = runProgram(build, {build});
        EXPECT_EQ(built.exitCode, 0);
        EXPECT_EQ(built.out + built.err, "");
    }
    const std::string broken = files.write("broken", "1 1\r\n");
    for (const auto& [test, exitCode] : {std::pair{package + "/data/secret/02.in", 42}, std::pair{broken, 43}})
        EXPECT_EQ(runProgram(input + "run", {input + "run"}, StandardInput::fromFile(test)).exitCode, exitCode) << test;

    const std::string yaml = *readFileIfAny(package + "/problem.yaml");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(yaml, found, std::regex("\n#   prepare FOLDER ([^\n]*)\n"))) << yaml;
    const std::string recorded = found[1];
    EXPECT_EQ(recorded, "--tests 3 --seed 4 --pairs 10 --crowd 5 --package");
    const std::string keys = yaml.substr(yaml.find("\nproblem_format_version: ") + 1);
    EXPECT_TRUE(std::regex_match(keys, std::regex("problem_format_version: legacy\n"
                                                  "uuid: [0-9a-f]{8}-[0-9a-f]{4}-8[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                                  "[0-9a-f]{12}\n"
                                                  "license: permission\n"
                                                  "rights_owner: The jury\n"
                                                  "validation: custom\n")))
        << yaml;

    const std::string again = files.path("again");
    std::istringstream words(recorded);
    ASSERT_EQ(prepare(again, {std::istream_iterator<std::string>(words), {}}).exitCode, 0);
    for (const std::string& name : listing(package)) {
        if (name.back() != '/') {
            EXPECT_EQ(readFileIfAny(again + "/microphones/" + name), readFileIfAny(package + "/" + name)) << name;
        }
    }
}

// The package's uuid is its identity: the same for the same short name and
// seed, another for another of either.
TEST(PrepareTest, APackagesUuidComesFromItsNameAndSeed)
{
    Scratch files;
    auto uuidOf = [&files](const std::string& folder, const std::vector<std::string>& options) {
        std::vector<std::string> arguments = {"--tests", "2", "--pairs", "3", "--package"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        EXPECT_EQ(prepare(files.path(folder), arguments).exitCode, 0);
        auto named = std::find(options.begin(), options.end(), "--name");
        std::string name = named == options.end() ? "microphones" : named[1];
        std::string yaml = readFileIfAny(files.path(folder + "/" + name + "/problem.yaml")).value_or("");
        return yaml.substr(yaml.find("uuid: ") + 6, 36);
    };
    const std::string first = uuidOf("a", {"--seed", "1"});
    EXPECT_EQ(uuidOf("b", {"--seed", "1", "--crowd", "3"}), first);
    EXPECT_NE(uuidOf("c", {"--seed", "2"}), first);
    EXPECT_NE(uuidOf("d", {"--seed", "1", "--name", "stage"}), first);
}

TEST(PrepareTest, PackageOptions)
{
    Scratch files;
    ASSERT_EQ(
        prepare(files.path("none"), {"--tests", "3", "--seed", "1", "--pairs", "3", "--package", "--samples", "0"})
            .exitCode,
        0);
    EXPECT_EQ(listing(files.path("none/microphones")), packageListing({}, {"01", "02", "03"}));
    ASSERT_EQ(prepare(files.path("two"), {"--tests", "3", "--seed", "1", "--pairs", "3", "--package", "--samples", "2",
                                          "--name", "stage2"})
                  .exitCode,
              0);
    EXPECT_EQ(listing(files.path("two/stage2")), packageListing({"01", "02"}, {"03"}));
    // The output validator draws pictures only when the package asks for them.
    EXPECT_EQ(readFileIfAny(files.path("two/stage2/problem.yaml")).value_or("").find("validator_flags"),
              std::string::npos);
    ASSERT_EQ(prepare(files.path("drawn"), {"--tests", "2", "--seed", "1", "--pairs", "3", "--package", "--pictures"})
                  .exitCode,
              0);
    const std::string yaml = readFileIfAny(files.path("drawn/microphones/problem.yaml")).value_or("");
    EXPECT_TRUE(yaml.ends_with("validation: custom\nvalidator_flags: --pictures\n")) << yaml;
    EXPECT_NE(yaml.find("#   prepare FOLDER --tests 2 --seed 1 --pairs 3 --package --pictures\n"), std::string::npos);

    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--name", "stage"}, "prepare: arguments: --name, --samples or --pictures without --package is not allowed"},
        {{"--samples", "0"}, "prepare: arguments: --name, --samples or --pictures without --package is not allowed"},
        {{"--pictures"}, "prepare: arguments: --name, --samples or --pictures without --package is not allowed"},
        {{"--package", "--plans"},
         "prepare: arguments: --plans with --package (its answers are the plans) is not allowed"},
        {{"--package", "--samples", "3"}, "prepare: --samples: 3 of 3 tests, leaving none secret is not allowed"},
        {{"--package", "--samples", "2"}, ""},
        {{"--package", "--name", "Stage"}, "prepare: --name (a-z and 0-9 only): Stage is not allowed"},
        {{"--package", "--name", "stage-1"}, "prepare: --name (a-z and 0-9 only): stage-1 is not allowed"},
        {{"--package", "--name", ""}, "prepare: --name (a-z and 0-9 only):  is not allowed"},
    };
    for (const auto& [options, line] : refused) {
        SCOPED_TRACE(testing::PrintToString(options));
        Scratch scratch;
        std::vector<std::string> arguments = {"--tests", "3", "--seed", "1", "--pairs", "3"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        RunResult run = prepare(scratch.path("set"), arguments);
        EXPECT_EQ(run.exitCode, line.empty() ? 0 : 2);
        EXPECT_EQ(run.err, line.empty() ? "" : line + "; see prepare --help\n");
    }
}

// A package carries the validator and the adapter found beside prepare;
// without them it writes nothing.
TEST(PrepareTest, APackageNeedsTheValidatorsBesidePrepare)
{
    Scratch files;
    const std::string alone = files.path("prepare");
    std::filesystem::copy_file(tools + "/prepare", alone);
    RunResult run = runProgram(alone, {alone, files.path("contest"), "--tests", "2", "--seed", "1", "--package"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "prepare: " + files.path("icpc-validator") +
                           ": no icpc-validator beside prepare to copy into the package\n");
    EXPECT_FALSE(std::filesystem::exists(files.path("contest")));
    std::filesystem::copy_file(tools + "/icpc-validator", files.path("icpc-validator"));
    EXPECT_EQ(runProgram(alone, {alone, files.path("contest"), "--tests", "2", "--seed", "1", "--package"}).err,
              "prepare: " + files.path("validate") + ": no validate beside prepare to copy into the package\n");
}

// A stopped run leaves no part of its set: the temporaries a killed one may
// leave hold nothing, and a stop takes back what the run wrote, so that a
// plain run after it writes the set, the same bytes as one never stopped.
TEST(PrepareTest, APlainRunAfterAStopWritesTheSet)
{
    Scratch files;
    const std::vector<std::string> setOptions = {"--tests", "12", "--seed", "4", "--plans"},
                                   packageOptions = {"--tests", "12", "--seed", "4", "--package"};
    const std::string whole = files.path("whole"), wholePackage = files.path("whole-package");
    ASSERT_EQ(prepare(whole, setOptions).exitCode, 0);
    ASSERT_EQ(prepare(wholePackage, packageOptions).exitCode, 0);
    const auto sameAsWhole = [](const std::string& folder, const std::string& reference) {
        const std::set<std::string> names = listing(folder);
        EXPECT_EQ(names, listing(reference));
        for (const std::string& name : names) {
            if (name.back() != '/') {
                EXPECT_EQ(readFileIfAny(folder + "/" + name), readFileIfAny(reference + "/" + name)) << name;
            }
        }
    };

    const std::string set = files.path("set"), contest = files.path("contest");
    mkdir(set.c_str(), 0755);
    files.write("set/.01.part", "left by a killed run");
    files.write("set/.07.a.part", "left by a killed run");
    std::filesystem::create_directories(contest + "/microphones/data/secret");
    files.write("contest/microphones/data/secret/.02.in.part", "left by a killed run");
    ASSERT_EQ(prepare(set, setOptions).exitCode, 0);
    ASSERT_EQ(prepare(contest, packageOptions).exitCode, 0);
    sameAsWhole(set, whole);
    sameAsWhole(contest, wholePackage);

    std::mt19937 random(1);
    size_t stopped = 0;
    for (int round = 0; round < 16; round++) {
        const bool package = round % 2 == 1;
        const std::string& folder = package ? contest : set;
        std::filesystem::remove_all(folder);
        std::vector<std::string> arguments = {folder};
        for (const std::string& option : package ? packageOptions : setOptions)
            arguments.push_back(option);
        const useconds_t delay = std::uniform_int_distribution<useconds_t>(0, 60'000)(random);
        RunResult run = runTool("prepare", arguments, {}, [delay] {
            const pid_t tool = getpid();
            if (fork() == 0) {
                usleep(delay);
                kill(tool, SIGTERM);
                _exit(0);
            }
        });
        SCOPED_TRACE(testing::PrintToString(arguments) + " stopped after " + std::to_string(delay) + " us");
        if (run.exitCode == 0)
            continue; // done before the stop came
        stopped++;
        EXPECT_EQ(run.exitCode, -1) << run.err;
        ASSERT_EQ(prepare(folder, package ? packageOptions : setOptions).exitCode, 0);
        sameAsWhole(folder, package ? wholePackage : whole);
    }
    EXPECT_GT(stopped, 0u);

    // A stop waits for the test being written, not for the set: one that
    // comes once the first test is there ends at once a set of 9999 tests
    // that would take half a minute.
    std::filesystem::remove_all(set);
    const std::string first = set + "/0001";
    const auto start = std::chrono::steady_clock::now();
    RunResult run = runTool("prepare", {set, "--tests", "9999", "--seed", "4"}, {}, [first] {
        const pid_t tool = getpid();
        if (fork() == 0) {
            for (int i = 0; i < 2000 && access(first.c_str(), F_OK) != 0; i++)
                usleep(5000);
            kill(tool, SIGTERM);
            _exit(0);
        }
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_LT(seconds, 3) << "the stop waited for more than the test being written";
    EXPECT_EQ(listing(set), std::set<std::string>{});
}

// Without /proc prepare finds the validators beside itself, by the path it
// was started by.
TEST(PrepareTest, APackageNeedsNoProc)
{
#ifdef UNDER_SANITIZERS
    GTEST_SKIP() << "the sanitizers' leak check needs /proc at the exit";
#endif
    Scratch files;
    RunResult run =
        runTool("prepare", {files.path("contest"), "--tests", "2", "--seed", "1", "--package"}, {}, [] { hideProc(); });
    if (run.exitCode == noNamespace)
        GTEST_SKIP() << "no mount namespace without /proc can be made here";
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFileIfAny(files.path("contest/microphones/output_validators/microphones/run")),
              readFileIfAny(tools + "/icpc-validator"));
}

// --force replaces what prepare wrote into a package, and only that: the
// jury's submissions, tests and notes stay, and a folder it leaves empty
// goes. A link in the package is not followed.
TEST(PrepareTest, ForceReplacesAnEarlierPackageAndKeepsTheJurysFiles)
{
    Scratch files;
    const std::string contest = files.path("contest"), package = contest + "/microphones";
    ASSERT_EQ(prepare(contest, {"--tests", "3", "--seed", "1", "--pairs", "5", "--package"}).exitCode, 0);
    const std::set<std::string> juryFiles = {"notes.txt",
                                             "submissions/",
                                             "submissions/accepted/",
                                             "submissions/accepted/solution.py",
                                             "data/secret/special.in",
                                             "data/secret/special.ans"};
    for (const std::string& name : juryFiles)
        if (name.back() == '/')
            mkdir((package + "/" + name).c_str(), 0755);
        else
            files.write("contest/microphones/" + name, "the jury's");
    files.write("contest/microphones/data/secret/.04.in.part", "left by a killed run");
    EXPECT_EQ(prepare(contest, {"--tests", "2", "--seed", "1", "--package", "--samples", "0"}).exitCode, 2);

    ASSERT_EQ(prepare(contest, {"--tests", "2", "--seed", "1", "--package", "--samples", "0", "--force"}).exitCode, 0);
    std::set<std::string> expected = packageListing({}, {"01", "02"});
    expected.insert(juryFiles.begin(), juryFiles.end());
    EXPECT_EQ(listing(package), expected);
    EXPECT_EQ(readFileIfAny(package + "/data/secret/special.in"), "the jury's");
    // --force is not among the options that write the package again.
    EXPECT_NE(readFileIfAny(package + "/problem.yaml")
                  ->find("\n#   prepare FOLDER --tests 2 --seed 1 --package --samples 0\n"),
              std::string::npos);

    std::filesystem::rename(package + "/data", files.path("data"));
    symlink(files.path("data").c_str(), (package + "/data").c_str());
    RunResult run = prepare(contest, {"--tests", "2", "--seed", "1", "--package", "--force"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "prepare: " + package + "/data: is a symbolic link; nothing is written through one\n");
    EXPECT_TRUE(readFileIfAny(files.path("data/secret/01.in")).has_value());
}

} // namespace
