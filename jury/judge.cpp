// judge <tests folder> <outputs folder> [--checker PATH] [--html FILE]
//       [--timeout SECONDS] [--jobs N]:
// checks every OUTPUTS/NN against TESTS/NN and TESTS/NN.a with the real
// checker binary, as a judging system runs it, several at once, and prints a
// row a test in numeric order and a summary line; with --html also a page
// with the picture of every test that is not ok. The exit code is the
// gravest outcome's (see its help).
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "jury/common/cli.h"
#include "jury/common/commandline.h"
#include "jury/common/wholefile.h"
#include "jury/judging/judging.h"
#include "jury/judging/page.h"
#include "jury/running/run.h"
#include "jury/running/workers.h"

namespace {

// The time limit of a run unless given, and the longest one allowed.
constexpr std::chrono::milliseconds defaultTimeout{10'000}, longestTimeout{86'400'000};

// Filled by the option handlers of commandLine. An empty checker is replaced in judge by the one
// beside the program, and an empty html means that no page is written.
struct Request {
    std::string checker, html;
    std::chrono::milliseconds timeout = defaultTimeout;
    unsigned jobs = 0; // 0: one a processor
};

// Plain decimal seconds with at most three decimals, such as 10, 0.5 or
// 2.25, from 1 ms to a day.
bool parseSeconds(const char* text, std::chrono::milliseconds& limit)
{
    // Both parts are measured before any digit is converted, so a sign, a blank or an exponent
    // stops the scan early and is refused by the check for the closing zero.
    const char* const digits = "0123456789";
    size_t whole = strspn(text, digits), decimals = 0;
    const char* end = text + whole;
    if (*end == '.') {
        decimals = strspn(end + 1, digits);
        end += 1 + decimals;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "." does not.
    // Five whole digits are enough for a day's 86400 seconds and keep the sum below far from
    // overflow.
    if (whole + decimals == 0 || *end != '\0' || whole > 5 || decimals > 3)
        return false;
    // The digits are read as one number with the point skipped, then scaled to thousandths: "2.25"
    // gives 225, and its two decimals leave one multiplication by ten, 2250 ms.
    int64_t ms = 0;
    for (const char* c = text; c < end; c++)
        if (*c != '.')
            ms = ms * 10 + (*c - '0');
    for (size_t shift = decimals; shift < 3; shift++)
        ms *= 10;
    // The limit is set even when the range check then refuses it, as with "0" or "86400.001", so a
    // caller may use it only after true.
    limit = std::chrono::milliseconds(ms);
    return ms >= 1 && limit <= longestTimeout;
}

// Whole seconds only, the rest cut off: 10'000 ms gives "10", but 1500 ms would give "1". Both
// limits shown in the help are whole.
std::string seconds(std::chrono::milliseconds limit)
{
    return std::to_string(limit.count() / 1000);
}

// The handlers keep a reference to request and write into it while the arguments are read, so it
// must outlive the returned description. A handler returns false to refuse its value.
CommandLine commandLine(Request& request)
{
    return {
        "<tests folder> <outputs folder>",
        2,
        2,
        "Runs the real checker binary, as a judging system runs it, on every test NN of the tests folder that has "
        "an answer NN.a, with the output OUTPUTS/NN, several at once, and prints a row a test in numeric order and "
        "a summary line.",
        {{"--checker", "PATH", "the checker to run (default: the one installed or built beside " + programName() + ")",
          [&request](const char* value) { return request.checker = value, true; }},
         {"--html", "FILE", "also write a page with the picture of every test that is not ok",
          [&request](const char* value) { return request.html = value, true; }},
         {"--timeout", "SECONDS",
          "the time limit of each run, a plain decimal number with at most three decimals, 0.001 to " +
              seconds(longestTimeout) + " (default " + seconds(defaultTimeout) + ")",
          [&request](const char* value) {
              // parseSeconds refuses without a message, so badArgument is called for the value it
              // turns down.
              return parseSeconds(value, request.timeout) || badArgument("--timeout", value);
          }},
         {"--jobs", "N",
          "how many checkers run at once, 1 to " + std::to_string(runSlots) +
              " (default: the number of processors it may run on)",
          [&request](const char* value) {
              // The lower bound of 1 keeps a given count apart from the 0 that stands for the
              // default.
              uint64_t jobs;
              if (!readCount("--jobs", value, 1, runSlots, jobs))
                  return false;
              request.jobs = static_cast<unsigned>(jobs);
              return true;
          }}},
        {{0, "every test is ok"},
         {exitSomeNotOk, "some test is a wrong answer or a presentation error"},
         {exitAnswerFileWrong, "some plan is better than the jury's answer: the answer file is wrong"},
         {exitCheckFailed, "some check failed: the checker's failure or run-time stop, a run that timed out, was "
                           "killed, or did not report in the checker's form and agree with its exit code"},
         {exitBrokenCall, "a broken call, said in one line on standard error: an unknown option, a value out of its "
                          "limits, a checker that is not there, a tests folder without tests, an outputs folder "
                          "that is not there, a file that cannot be written"}},
        "tests outputs --html report.html",
        "a solution's outputs over a set, and a page of the tests that are not ok; the exit code is the gravest "
        "that applies"};
}

bool checkerRunsThere(const std::string& checker)
{
    if (checker.empty())
        return complain("checker", "none found: the folder of " + programName() +
                                       " itself cannot be found; name one with --checker");
    // The error_code form makes a failed lookup count as false instead of throwing. The file type
    // is tested as well as the permission, because a folder can have its execute bit set too.
    std::error_code error;
    if (std::filesystem::is_regular_file(checker, error) && access(checker.c_str(), X_OK) == 0)
        return true;
    return complain(checker, "no checker to run there; see " + programName() + " --help");
}

bool isFolder(const std::string& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    return complain(folder, "no outputs folder there");
}

// The files the call reads or runs, none of which the page may replace.
CallFiles filesOfTheCall(const Judging& judging, const std::vector<std::string>& tests, const std::string& visualize)
{
    CallFiles files;
    files.add(judging.checker, "runs");
    files.add(visualize, "runs");
    // For a test 02 these are 02 and 02.a in the tests folder and 02 in the outputs folder.
    for (const std::string& name : tests) {
        files.add(judging.tests + "/" + name);
        files.add(judging.tests + "/" + name + ".a");
        files.add(judging.outputs + "/" + name);
    }
    return files;
}

// Flushing after each line shows a row as soon as it is judged and reveals a failed write at that
// row. The errno is stored at once, before later calls can change it; on success error is left
// alone.
bool printLine(const std::string& line, int& error)
{
    if (fwrite(line.data(), 1, line.size(), stdout) == line.size() && fputc('\n', stdout) != EOF && fflush(stdout) == 0)
        return true;
    error = errno;
    return false;
}

// Everything that can be refused is checked before the first checker starts; then come the rows,
// the summary, the page and the exit code.
int judge(int argc, char** argv)
{
    int exitCode;
    Request request;
    std::vector<std::string> folders;
    if (!readCommandLine(commandLine(request), argc, argv, folders, exitCode))
        return exitCode;
    // Done after the options are read, so that a checker named with --checker takes precedence.
    if (request.checker.empty())
        request.checker = programBeside("checker");
    // The checks stop at the first that fails, and listTests fills tests along the way for the
    // steps below.
    std::vector<std::string> tests;
    if (!checkerRunsThere(request.checker) || !listTests(folders[0], tests) || !isFolder(folders[1]))
        return exitBrokenCall;
    // The default is capped at runSlots, the same ceiling that --jobs has: with more processors
    // than slots, runSlots checkers are run.
    const Judging judging = {request.checker, folders[0], folders[1], request.timeout,
                             request.jobs != 0 ? request.jobs : std::min(processorCount(), runSlots)};
    const std::string visualize = request.html.empty() ? "" : programBeside("visualize");
    // Said before the runs, so that a page that cannot be written costs none.
    if (!request.html.empty() &&
        (!filesOfTheCall(judging, tests, visualize).allow(request.html) || !canWriteWhole(request.html)))
        return exitBrokenCall;
    guardSignals();
    const bool terminal = isatty(STDOUT_FILENO) == 1;
    int error = 0;
    JudgedRun run;
    // The callback's false tells judgeTests that a row could not be printed. When judgeTests
    // returns false the summary is skipped, and error still holds the reason for the line below.
    if (!judgeTests(
            judging, tests, [&](const JudgedTest& test) { return printLine(testRow(test, terminal), error); }, run) ||
        !printLine(summaryLine(run), error)) {
        complain("standard output", std::string("cannot be written: ") + strerror(error));
        return exitBrokenCall;
    }
    // The page is built from the finished run, so the rows and the summary are already out if
    // writing it fails; the exit code is then exitBrokenCall, not that of the outcomes.
    if (!request.html.empty() && !writeWholeFile(request.html.c_str(), reportPage(run, judging, visualize)))
        return exitBrokenCall;
    return exitCodeOf(run);
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("judge", judge, argc, argv);
}
