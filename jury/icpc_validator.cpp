// icpc-validator <input file> <answer file> <feedback folder> [arguments...]:
// the output validator of the problem-package format, as ICPC-style judges
// run it, with the contestant's output on standard input. The check is the
// checker's own, in this process: ok exits 42, a wrong answer or a
// presentation error 43, a failure of the check or a run-time stop 1 with
// the reason on standard error; 2 is a broken call. The verdict and the
// comment go to judgemessage.txt in the feedback folder, in UTF-8. Further
// arguments, which judges may pass, are ignored.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "checker/planverification.h"
#include "harness/conclusion.h"
#include "harness/startup.h"
#include "jury/cli.h"
#include "jury/testfile.h"
#include "platform/runtimestop.h"

namespace {

constexpr uint8_t exitAccepted = 42, exitRejected = 43, exitJudgeError = 1;

const Usage usage = {"icpc-validator",
                     "usage: icpc-validator <input file> <answer file> <feedback folder> [arguments...] < output\n", 3,
                     1 << 30};

const char* feedbackFolder;

std::string utf8(const ShortText& text)
{
    return readable(std::string(text.bytes, text.length));
}

bool writeJudgeMessage(const std::string& message)
{
    std::string path = std::string(feedbackFolder) + "/judgemessage.txt";
    return writeWholeFile(path.c_str(), message);
}

uint8_t reportCheck(const SettledCheck& check)
{
    try {
        std::string message = utf8(check.verdictText) + "\n" + utf8(check.comment) + "\n";
        if (!writeJudgeMessage(message))
            return exitJudgeError;
        switch (check.verdict) {
        case Verdict::Ok: return exitAccepted;
        case Verdict::WrongAnswer:
        case Verdict::PresentationError: return exitRejected;
        default:
            fprintf(stderr, "icpc-validator: the check failed: %s\n", utf8(check.comment).c_str());
            return exitJudgeError;
        }
    } catch (...) {
        fputs("icpc-validator: internal error\n", stderr);
        return exitJudgeError;
    }
}

uint8_t reportStop(RuntimeStop, const char* line, size_t count)
{
    fputs("icpc-validator: the test breaks the checker's limits: ", stderr);
    fwrite(line, 1, count, stderr);
    return exitJudgeError;
}

int validateOutput(int argc, char** argv)
{
    int exitCode;
    if (!usageAllowsRun(usage, argc, argv, exitCode))
        return exitCode;
    if (access(argv[3], W_OK) != 0) {
        fprintf(stderr, "icpc-validator: %s: not a folder that can be written\n", argv[3]);
        return exitBrokenCall;
    }
    feedbackFolder = argv[3];
    reportSettledCheck = reportCheck;
    reportRuntimeStop = reportStop;
    // The checker's command line, with the output read from standard input.
    char outputPath[] = "/dev/stdin";
    char* checkArguments[] = {argv[0], argv[1], outputPath, argv[2], nullptr};
    startProcess(4, checkArguments);
    verifyPlan(); // ends the process through reportCheck
    return exitJudgeError;
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("icpc-validator", validateOutput, argc, argv);
}
