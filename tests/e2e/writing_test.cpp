// Every tool that cannot write what it makes, on a full disk (/dev/full) or
// past the file-size limit (ulimit -f), says so in one line and exits 2:
// none is killed by SIGXFSZ, and none ends quietly with its output lost.
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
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
    RunResult adapter = runTool("icpc-validator", {test, plan, files.path("feedback")}, StandardInput::fromFile(plan),
                                pastTheSizeLimit());
    EXPECT_NE(adapter.exitCode, -1) << "killed";
    EXPECT_EQ(adapter.err, files.path("feedback/plan.svg") + tooLarge);
}

} // namespace
