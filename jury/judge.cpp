// judge <tests folder> <outputs folder> [--checker PATH] [--html FILE]:
// checks every OUTPUTS/NN against TESTS/NN and TESTS/NN.a with the real
// checker binary, as a judging system runs it, and prints a row a test and a
// summary line; with --html also a page with the picture of every test that
// is not ok. Exit 0 when every test is ok, 1 when some are not, 2 on a
// broken call.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "jury/common/cli.h"
#include "jury/judging/judging.h"

namespace {

const Usage usage = {"judge", "usage: judge <tests folder> <outputs folder> [--checker PATH] [--html report.html]\n", 2,
                     6};

struct Request {
    std::string checker, html;
};

// A program beside this one: in the same folder under this program's name
// with "judge" replaced (the installed, prefixed names), or one folder up
// (the build tree).
std::string besideThisProgram(const std::string& tool)
{
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return tool;
    std::string name = self.filename().string();
    if (name.size() >= 5 && name.compare(name.size() - 5, 5, "judge") == 0)
        name.replace(name.size() - 5, 5, tool);
    std::filesystem::path folder = self.parent_path();
    for (const auto& candidate : {folder / name, folder / tool, folder / ".." / tool})
        if (access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate, error))
            return candidate.lexically_normal().string();
    return (folder / name).string();
}

bool readOptions(int argc, char** argv, Request& request)
{
    for (int i = 3; i < argc; i += 2) {
        if (i + 1 == argc)
            return badArgument("judge", "option without a value", argv[i]);
        if (strcmp(argv[i], "--checker") == 0)
            request.checker = argv[i + 1];
        else if (strcmp(argv[i], "--html") == 0)
            request.html = argv[i + 1];
        else
            return badArgument("judge", "option", argv[i]);
    }
    if (request.checker.empty())
        request.checker = besideThisProgram("checker");
    if (access(request.checker.c_str(), X_OK) != 0) {
        fprintf(stderr, "judge: %s: no checker to run there; see judge --help\n", request.checker.c_str());
        return false;
    }
    return true;
}

int judge(int argc, char** argv)
{
    int exitCode;
    if (!usageAllowsRun(usage, argc, argv, exitCode))
        return exitCode;
    Request request;
    if (!readOptions(argc, argv, request))
        return exitBrokenCall;
    std::vector<std::string> tests;
    if (!listTests(argv[1], tests))
        return exitBrokenCall;
    const bool terminal = isatty(STDOUT_FILENO) == 1;
    JudgedRun run;
    for (const std::string& name : tests) {
        JudgedTest test = checkOneTest(request.checker, argv[1], argv[2], name);
        run.tests.push_back(test);
        printf("%s\n", testRow(test, terminal).c_str());
    }
    printf("%s\n", summaryLine(run).c_str());
    if (fflush(stdout) != 0)
        return exitBrokenCall;
    if (!request.html.empty() &&
        !writeWholeFile(request.html.c_str(), reportPage(run, argv[1], argv[2], besideThisProgram("visualize"))))
        return exitBrokenCall;
    return run.allOk() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("judge", judge, argc, argv);
}
