// judge <tests folder> <outputs folder> [--checker PATH]: checks every
// OUTPUTS/NN against TESTS/NN and TESTS/NN.a with the real checker binary, as
// a judging system runs it, and prints a row a test and a summary line.
// Exit 0 when every test is ok, 1 when some are not, 2 on a broken call.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "jury/cli.h"
#include "jury/judging.h"

namespace {

const Usage usage = {"judge", "usage: judge <tests folder> <outputs folder> [--checker PATH]\n", 2, 4};

// The checker beside this program: in the build tree one folder up, once
// installed in the project's own folder of libexec.
std::string defaultChecker()
{
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "checker";
    std::filesystem::path folder = self.parent_path();
    for (const auto& candidate : {folder / "checker", folder / ".." / "checker",
                                  folder / ".." / "libexec" / "microphones" / "checker"})
        if (access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate, error))
            return candidate.lexically_normal().string();
    return (folder / ".." / "checker").lexically_normal().string();
}

int judge(int argc, char** argv)
{
    int exitCode;
    if (!usageAllowsRun(usage, argc, argv, exitCode))
        return exitCode;
    std::string checker;
    if (argc == 5 && strcmp(argv[3], "--checker") == 0) {
        checker = argv[4];
    } else if (argc == 3) {
        checker = defaultChecker();
    } else {
        badArgument("judge", "option", argv[3]);
        return exitBrokenCall;
    }
    if (access(checker.c_str(), X_OK) != 0) {
        fprintf(stderr, "judge: %s: no checker to run there; see judge --help\n", checker.c_str());
        return exitBrokenCall;
    }
    std::vector<std::string> tests;
    if (!listTests(argv[1], tests))
        return exitBrokenCall;
    const bool terminal = isatty(STDOUT_FILENO) == 1;
    JudgedRun run;
    for (const std::string& name : tests) {
        JudgedTest test = checkOneTest(checker, argv[1], argv[2], name);
        run.tests.push_back(test);
        printf("%s\n", testRow(test, terminal).c_str());
    }
    printf("%s\n", summaryLine(run).c_str());
    if (fflush(stdout) != 0)
        return exitBrokenCall;
    return run.allOk() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("judge", judge, argc, argv);
}
