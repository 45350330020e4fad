// icpc-validator <input file> <answer file> <feedback folder> [arguments...]:
// the output validator of the problem-package format, as ICPC-style judges
// run it, with the contestant's output on standard input. The check is the
// checker's own, in this process: ok exits 42, a wrong answer or a
// presentation error 43, a failure of the check or a run-time stop 1 with
// the reason on standard error; 2 is a broken call. The feedback folder gets
// judgemessage.txt, the verdict and the comment in UTF-8, and plan.svg, the
// picture of the test and the plan. Further arguments are ignored.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "jury/common/cli.h"
#include "jury/pictures/picture.h"
#include "jury/pictures/planpicture.h"

namespace {

constexpr uint8_t exitJudgeError = 1;

const Usage usage = {"icpc-validator",
                     "usage: icpc-validator <input file> <answer file> <feedback folder> [arguments...] < output\n", 3,
                     1 << 30};

std::string feedbackFolder;

uint8_t exitCodeOf(const SettledCheck& check, const std::string& comment)
{
    switch (check.verdict) {
    case Verdict::Ok: return exitAccepted;
    case Verdict::WrongAnswer:
    case Verdict::PresentationError: return exitRejected;
    default: fprintf(stderr, "icpc-validator: the check failed: %s\n", comment.c_str()); return exitJudgeError;
    }
}

uint8_t writeFeedback(const SettledCheck& check, const StagePicture& picture)
{
    try {
        std::string message = picture.verdictText + "\n" + picture.comment + "\n";
        if (!writeWholeFile((feedbackFolder + "/judgemessage.txt").c_str(), message) ||
            !writeWholeFile((feedbackFolder + "/plan.svg").c_str(), drawStage(picture)))
            return exitJudgeError;
        return exitCodeOf(check, picture.comment);
    } catch (...) {
        fputs("icpc-validator: internal error\n", stderr);
        return exitJudgeError;
    }
}

// The output on standard input, by a name that can be opened twice: the
// check reads it, and the picture reads it again. A file given as standard
// input is opened anew through /proc/self/fd/0; anything else (a pipe) is
// first copied, a block at a time, into a file of this process's own.
bool nameOfStandardInput(std::string& path)
{
    struct stat info;
    if (fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode)) {
        path = "/proc/self/fd/0";
        return true;
    }
    int copy = memfd_create("output", 0);
    bool copied = copy >= 0;
    char block[65536];
    for (ssize_t count; copied && (count = read(STDIN_FILENO, block, sizeof block)) != 0;) {
        if (count < 0 && errno == EINTR)
            continue;
        copied = count > 0 && write(copy, block, static_cast<size_t>(count)) == count;
    }
    if (!copied) {
        fprintf(stderr, "icpc-validator: the output on standard input cannot be read: %s\n", strerror(errno));
        return false;
    }
    path = "/proc/self/fd/" + std::to_string(copy);
    return true;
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
    std::string output;
    if (!nameOfStandardInput(output))
        return exitJudgeError;
    checkAndPicture(argv[0], argv[1], output.c_str(), argv[2], writeFeedback);
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("icpc-validator", validateOutput, argc, argv);
}
