// judge <tests folder> <outputs folder> [--checker PATH] [--html FILE]
//       [--timeout SECONDS] [--jobs N]:
// checks every OUTPUTS/NN against TESTS/NN and TESTS/NN.a with the real
// checker binary, as a judging system runs it, several at once, and prints a
// row a test in numeric order and a summary line; with --html also a page
// with the picture of every test that is not ok. The exit code is the
// gravest outcome's (see the usage below).
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

#include "jury/common/cli.h"
#include "jury/judging/judging.h"
#include "jury/judging/page.h"
#include "jury/running/run.h"
#include "jury/running/workers.h"

namespace {

const Usage usage = {"judge",
                     "usage: judge <tests folder> <outputs folder> [--checker PATH] [--html FILE] "
                     "[--timeout SECONDS] [--jobs N]\n",
                     2, 10};

// The time limit of a run unless given, and the longest one allowed.
constexpr std::chrono::milliseconds defaultTimeout{10'000}, longestTimeout{86'400'000};

// What --help adds to the usage line.
std::string help()
{
    auto seconds = [](std::chrono::milliseconds limit) { return std::to_string(limit.count() / 1000); };
    auto code = [](int exitCode) { return "  " + std::to_string(exitCode) + "  "; };
    return "Runs the checker on every test NN that has an answer NN.a, with the output OUTPUTS/NN,\n"
           "and prints a row a test in numeric order, then a summary.\n"
           "  --checker PATH     the checker to run (default: the one installed or built beside judge)\n"
           "  --html FILE        also a page with the picture of every test that is not ok\n"
           "  --timeout SECONDS  the time limit of each run, 0.001 to " +
           seconds(longestTimeout) + " (default " + seconds(defaultTimeout) +
           ")\n"
           "  --jobs N           runs at once, 1 to " +
           std::to_string(mostJobs) +
           " (default: the number of processors)\n"
           "Exit codes, the gravest one that applies:\n" +
           code(exitCheckFailed) +
           "some check failed: the checker's failure or run-time stop, a run that timed out,\n"
           "     was killed, or did not report in the checker's form and agree with its exit code\n" +
           code(exitAnswerFileWrong) + "some plan is better than the jury's answer: the answer file is wrong\n" +
           code(exitSomeNotOk) + "some test is a wrong answer or a presentation error\n" + code(0) +
           "every test is ok\n"
           "and " +
           std::to_string(exitBrokenCall) + " a broken call, " + std::to_string(exitInternalError) +
           " an internal error.\n";
}

struct Request {
    std::string checker, html;
    std::chrono::milliseconds timeout = defaultTimeout;
    unsigned jobs = 0; // 0: one a processor
};

// Plain decimal seconds with at most three decimals, such as 10, 0.5 or
// 2.25, from 1 ms to a day.
bool parseSeconds(const char* text, std::chrono::milliseconds& limit)
{
    const char* const digits = "0123456789";
    size_t whole = strspn(text, digits), decimals = 0;
    const char* end = text + whole;
    if (*end == '.') {
        decimals = strspn(end + 1, digits);
        end += 1 + decimals;
    }
    if (whole + decimals == 0 || *end != '\0' || whole > 5 || decimals > 3)
        return false;
    int64_t ms = 0;
    for (const char* c = text; c < end; c++)
        if (*c != '.')
            ms = ms * 10 + (*c - '0');
    for (size_t shift = decimals; shift < 3; shift++)
        ms *= 10;
    limit = std::chrono::milliseconds(ms);
    return ms >= 1 && limit <= longestTimeout;
}

bool readOptions(int argc, char** argv, Request& request)
{
    for (int i = 3; i < argc; i += 2) {
        const char* name = argv[i];
        if (i + 1 == argc)
            return badArgument("judge", "option without a value", name);
        const char* value = argv[i + 1];
        uint64_t jobs;
        if (strcmp(name, "--checker") == 0)
            request.checker = value;
        else if (strcmp(name, "--html") == 0)
            request.html = value;
        else if (strcmp(name, "--timeout") == 0) {
            if (!parseSeconds(value, request.timeout))
                return badArgument("judge", "--timeout", value);
        } else if (strcmp(name, "--jobs") == 0) {
            if (!parseCount(value, 1, mostJobs, jobs))
                return badArgument("judge", "--jobs", value);
            request.jobs = static_cast<unsigned>(jobs);
        } else
            return badArgument("judge", "option", name);
    }
    return true;
}

bool checkerRunsThere(const std::string& checker)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(checker, error) && access(checker.c_str(), X_OK) == 0)
        return true;
    fprintf(stderr, "judge: %s: no checker to run there; see judge --help\n", checker.c_str());
    return false;
}

bool isFolder(const std::string& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    fprintf(stderr, "judge: %s: no outputs folder there\n", folder.c_str());
    return false;
}

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

bool writePage(File page, const std::string& name, const std::string& bytes)
{
    bool written = fwrite(bytes.data(), 1, bytes.size(), page.get()) == bytes.size();
    written = fclose(page.release()) == 0 && written;
    if (!written)
        fprintf(stderr, "judge: %s: cannot be written: %s\n", name.c_str(), strerror(errno));
    return written;
}

bool printLine(const std::string& line, int& error)
{
    if (fwrite(line.data(), 1, line.size(), stdout) == line.size() && fputc('\n', stdout) != EOF && fflush(stdout) == 0)
        return true;
    error = errno;
    return false;
}

int judge(int argc, char** argv)
{
    int exitCode;
    if (!usageAllowsRun(usage, argc, argv, exitCode)) {
        if (argc == 2 && strcmp(argv[1], "--help") == 0)
            fputs(help().c_str(), stdout);
        return exitCode;
    }
    Request request;
    if (!readOptions(argc, argv, request))
        return exitBrokenCall;
    if (request.checker.empty())
        request.checker = programBeside("judge", "checker");
    std::vector<std::string> tests;
    if (!checkerRunsThere(request.checker) || !listTests(argv[1], tests) || !isFolder(argv[2]))
        return exitBrokenCall;
    File page(nullptr, fclose); // made before the runs, so that a bad name costs none
    if (!request.html.empty()) {
        page.reset(fopen(request.html.c_str(), "wbe")); // e: not inherited by the runs
        if (!page) {
            fprintf(stderr, "judge: %s: cannot be written: %s\n", request.html.c_str(), strerror(errno));
            return exitBrokenCall;
        }
    }
    guardSignals();
    const Judging judging = {request.checker, argv[1], argv[2], request.timeout,
                             request.jobs != 0 ? request.jobs : std::min(processorCount(), mostJobs)};
    const bool terminal = isatty(STDOUT_FILENO) == 1;
    int error = 0;
    JudgedRun run;
    if (!judgeTests(
            judging, tests, [&](const JudgedTest& test) { return printLine(testRow(test, terminal), error); }, run) ||
        !printLine(summaryLine(run), error)) {
        fprintf(stderr, "judge: standard output: cannot be written: %s\n", strerror(error));
        return exitBrokenCall;
    }
    if (page &&
        !writePage(std::move(page), request.html, reportPage(run, judging, programBeside("judge", "visualize"))))
        return exitBrokenCall;
    return exitCodeOf(run);
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("judge", judge, argc, argv);
}
