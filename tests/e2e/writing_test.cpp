// Every tool that cannot write what it makes, on a full disk (/dev/full, a
// small file system filled) or past the file-size limit (ulimit -f), says so
// in one line and exits 2: none is killed by SIGXFSZ, and none ends quietly
// with its output lost. A file is written whole or not at all, leaving the
// earlier one as it was; and no tool writes over a file its call reads or
// runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/e2e/jurytools.h"
#include "tests/support/run.h"

namespace {

const std::string fullDisk = ": cannot be written: No space left on device\n";
const std::string tooLarge = ": cannot be written: File too large\n";

// The writes in the child fail as on a full disk: standard output is
// /dev/full.
void onAFullDisk()
{
    dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
}

// The child may write files of at most 512 bytes, and SIGXFSZ is as a
// shell leaves it, so that only the tool's own start-up can turn it off.
// Standard output is the file `into`, unless none is given.
std::function<void()> pastTheSizeLimit(const std::string& into = "")
{
    return [into] {
        signal(SIGXFSZ, SIG_DFL);
        if (!into.empty())
            dup2(open(into.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        const rlimit limit = {512, 512};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
}

TEST(WritingTest, StandardOutputOnAFullDiskIsOneLineAndABrokenCall)
{
    for (const char* tool : {"validate", "solve", "generate", "prepare", "judge", "visualize", "icpc-validator"}) {
        RunResult run = runTool(tool, {"--version"}, {}, onAFullDisk);
        EXPECT_EQ(run.exitCode, 2) << tool;
        EXPECT_EQ(run.err, std::string(tool) + ": standard output" + fullDisk);
    }
}

TEST(WritingTest, EveryToolSaysWhatItCannotWrite)
{
    Scratch files;
    const std::string test = files.write("test", runTool("generate", {"7", "3000"}).out);
    const std::string plan = files.path("plan");
    ASSERT_EQ(runTool("solve", {test, plan}).exitCode, 0);
    // A set of two tests, each with its plan as the output, for judge's page.
    const std::string set = files.path("set"), outputs = files.path("outputs");
    ASSERT_EQ(prepare(set, {"--tests", "2", "--seed", "1", "--pairs", "3", "--plans"}).exitCode, 0);
    mkdir(outputs.c_str(), 0755);
    for (const std::string name : {"01", "02"})
        rename((set + "/" + name + ".plan").c_str(), (outputs + "/" + name).c_str());
    mkdir(files.path("feedback").c_str(), 0755);
    const std::string out = files.path("out");

    struct Row {
        std::vector<std::string> arguments; // the tool first
        std::function<void()> inChild;
        std::string line;
    };
    const Row rows[] = {
        {{"generate", "7", "3000"}, onAFullDisk, "generate: standard output" + fullDisk},
        {{"generate", "7", "3000"}, pastTheSizeLimit(out), "generate: standard output" + tooLarge},
        {{"solve", test}, onAFullDisk, "solve: standard output" + fullDisk},
        {{"solve", test, files.path("plan2")}, pastTheSizeLimit(), files.path("plan2") + tooLarge},
        {{"judge", set, outputs, "--html", files.path("page.html")},
         pastTheSizeLimit(),
         files.path("page.html") + tooLarge},
        {{"visualize", test, plan}, onAFullDisk, "visualize: standard output" + fullDisk},
        {{"visualize", test, plan, "-o", files.path("plan.svg")},
         pastTheSizeLimit(),
         files.path("plan.svg") + tooLarge},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.arguments));
        RunResult run = runTool(row.arguments[0], {row.arguments.begin() + 1, row.arguments.end()}, {}, row.inChild);
        EXPECT_EQ(run.exitCode, 2);
        // The line may begin with the tool's name.
        EXPECT_TRUE(run.err.size() >= row.line.size() &&
                    run.err.compare(run.err.size() - row.line.size(), row.line.size(), row.line) == 0)
            << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }

    // The adapter's picture past the limit is its one line; what becomes of
    // the verdict then is the adapter's own rule.
    RunResult adapter = runTool("icpc-validator", {test, plan, files.path("feedback"), "--pictures"},
                                StandardInput::fromFile(plan), pastTheSizeLimit());
    EXPECT_NE(adapter.exitCode, -1) << "killed";
    EXPECT_EQ(adapter.err, "icpc-validator: " + files.path("feedback/plan.svg") + tooLarge);
}

const StandardInput noInput = {StandardInput::None, ""};

// The files one call of each tool writes with, beside the file it makes:
// a test, its plan and answer, and a set with its outputs for judge, run
// from copies of judge, the checker and visualize that a failing test may
// harm.
struct Calls {
    Scratch files;
    const std::string test = files.write("test", runTool("generate", {"7", "300"}).out);
    const std::string plan = files.path("plan"), answer = files.path("answer");
    const std::string set = files.path("set"), outputs = files.path("outputs");
    const std::string judge = files.path("judge"), checker = files.path("checker"), visualize = files.path("visualize");

    Calls()
    {
        files.write("answer", runTool("solve", {test, plan}).out);
        EXPECT_EQ(prepare(set, {"--tests", "1", "--seed", "1", "--pairs", "3", "--plans"}).exitCode, 0);
        mkdir(outputs.c_str(), 0755);
        rename((set + "/01.plan").c_str(), (outputs + "/01").c_str());
        std::filesystem::copy_file(tools + "/judge", judge);
        std::filesystem::copy_file(tools + "/visualize", visualize);
        std::filesystem::copy_file(CHECKER_BINARY, checker);
    }

    // Each tool's call that writes `target`, with the files the call reads
    // or runs and what it calls them.
    struct Call {
        std::vector<std::string> argv; // the program first
        StandardInput input;
        std::vector<std::pair<std::string, std::string>> files; // path, "reads" or "runs"
    };
    std::vector<Call> writing(const std::string& target) const
    {
        return {
            {{tools + "/solve", test, target}, noInput, {{test, "reads"}}},
            {{tools + "/solve", "-", target}, StandardInput::fromFile(test), {{test, "reads"}}},
            {{tools + "/visualize", test, plan, answer, "-o", target},
             noInput,
             {{test, "reads"}, {plan, "reads"}, {answer, "reads"}}},
            {{judge, set, outputs, "--checker", checker, "--html", target},
             noInput,
             {{set + "/01", "reads"},
              {set + "/01.a", "reads"},
              {outputs + "/01", "reads"},
              {checker, "runs"},
              {visualize, "runs"}}},
        };
    }
};

std::string nameOf(const std::string& program)
{
    return program.substr(program.rfind('/') + 1);
}

// Every file a call reads or runs, named as the file to write, as a hard
// link to it or as a symbolic link, is refused before anything is written,
// in one line, and left as it was.
TEST(WritingTest, NoToolWritesOverAFileOfItsCall)
{
    const Calls calls;
    for (const Calls::Call& call : calls.writing("TARGET")) {
        for (const auto& [file, how] : call.files) {
            const std::string before = readFileIfAny(file).value_or("");
            const std::string hard = calls.files.path("hard"), soft = calls.files.path("soft");
            unlink(hard.c_str());
            unlink(soft.c_str());
            ASSERT_EQ(link(file.c_str(), hard.c_str()), 0);
            ASSERT_EQ(symlink(file.c_str(), soft.c_str()), 0);
            for (const std::string& target : {file, hard, soft}) {
                std::vector<std::string> argv = call.argv;
                std::replace(argv.begin(), argv.end(), std::string("TARGET"), target);
                SCOPED_TRACE(testing::PrintToString(argv));
                RunResult run = runProgram(argv[0], argv, call.input);
                EXPECT_EQ(run.exitCode, 2);
                EXPECT_EQ(run.out, "") << "nothing done before the refusal";
                const std::string shown = call.input.kind == StandardInput::File ? "standard input" : file;
                EXPECT_EQ(run.err, nameOf(argv[0]) + ": " + target + ": is " + shown + ", which this call " + how +
                                       "; not written over\n");
                EXPECT_EQ(readFileIfAny(file), before);
            }
        }
    }
}

// On a filled disk and past the file-size limit, each tool's file is not
// written and leaves the earlier one whole, with no temporary beside it; a
// set of tests leaves none of its files.
TEST(WritingTest, AFullDiskOrASizeLimitLeavesTheEarlierFile)
{
    const Calls calls;
    const std::string folder = calls.files.path("disk");
    std::vector<Calls::Call> writing = calls.writing(folder + "/target");
    writing.push_back({{tools + "/prepare", folder + "/set", "--tests", "2", "--seed", "1"}, noInput, {}});
    const std::string script = "\"$@\" >/dev/null; code=$?; /bin/ls -A \"$0\"; /bin/ls -A \"$0/set\" 2>/dev/null; "
                               "echo \"exit $code\"; /bin/cat \"$0/target\"";
    for (bool filled : {true, false}) {
        for (const Calls::Call& call : writing) {
            SCOPED_TRACE(testing::PrintToString(call.argv) + (filled ? " on a filled disk" : " past the limit"));
            std::filesystem::remove_all(folder);
            mkdir(folder.c_str(), 0755);
            std::vector<std::string> argv = {"sh", "-c", script, folder};
            argv.insert(argv.end(), call.argv.begin(), call.argv.end());
            std::function<void()> inChild = onAFilledDisk(folder, {{"target", "earlier"}});
            if (!filled) {
                calls.files.write("disk/target", "earlier");
                calls.files.write("disk/fill", "");
                inChild = pastTheSizeLimit();
            }
            RunResult run = runProgram("/bin/sh", argv, call.input, {}, inChild);
            if (run.exitCode == noNamespace)
                GTEST_SKIP() << "no file system of its own can be mounted here";
            const std::string set = call.argv[0] == tools + "/prepare" ? "set\n" : "";
            EXPECT_EQ(run.out, "fill\n" + set + "target\nexit 2\nearlier");
            EXPECT_TRUE(run.err.ends_with(filled ? fullDisk : tooLarge)) << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        }
    }
}

// A stop at any moment of a write leaves the earlier file or the whole new
// one, and no temporary: the stop waits until the file is renamed.
TEST(WritingTest, AStopLeavesTheEarlierFileOrTheWholeNewOne)
{
    const Calls calls;
    const std::string target = calls.files.path("target");
    std::mt19937 random(1);
    for (const Calls::Call& call : calls.writing(target)) {
        calls.files.write("target", "earlier");
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(runProgram(call.argv[0], call.argv, call.input).exitCode, 0);
        // The stops come within the time a whole run takes, and a little after.
        const auto runTime =
            std::chrono::duration_cast<std::chrono::microseconds>((std::chrono::steady_clock::now() - start) * 6 / 5);
        const std::string whole = readFileIfAny(target).value_or("");
        size_t stopped = 0;
        for (int round = 0; round < 40; round++) {
            calls.files.write("target", "earlier");
            const auto delay = static_cast<useconds_t>(
                std::uniform_int_distribution<long long>(0, static_cast<long long>(runTime.count()))(random));
            RunResult run = runProgram(call.argv[0], call.argv, call.input, {}, [delay] {
                const pid_t tool = getpid();
                if (fork() == 0) {
                    usleep(delay);
                    kill(tool, SIGTERM);
                    _exit(0);
                }
            });
            stopped += run.exitCode == -1;
            const std::string now = readFileIfAny(target).value_or("");
            EXPECT_TRUE(now == "earlier" || now == whole) << call.argv[0] << ": " << now.size() << " bytes";
        }
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(calls.files.path("")))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names.count("target"), 1u);
        EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& name) { return name[0] == '.'; }), 0)
            << "a temporary left";
        EXPECT_GT(stopped, 0u) << call.argv[0] << ": no round was stopped";
    }
}

} // namespace
