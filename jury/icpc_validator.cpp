// icpc-validator <input file> <answer file> <feedback folder> [arguments...]:
// the output validator of the problem-package format, as ICPC-style judges
// run it, with the contestant's output on standard input. The check is the
// checker's own, in this process, reading standard input once as it comes:
// ok exits 42, a wrong answer or a presentation error 43. Whatever is not
// the contestant's doing exits 1 with the reason on standard error: a
// failure of the check or a run-time stop; a standard input that is closed,
// a directory or cannot be read; an input or answer file that cannot be
// read; an answer whose plan does not pass; a feedback folder that is none,
// or a judgemessage.txt in it that cannot be written. 2 is a wrong count of
// arguments. The feedback folder gets judgemessage.txt, the verdict and the
// comment in UTF-8, and plan.svg, the picture of the test and the plan; a
// picture that cannot be written is one line on standard error and no
// plan.svg, and the verdict stands. Further arguments are ignored.
//
// The answer file is either the jury's total, one number as the checker
// reads it, or a reference plan, more than one number: then the total is
// the sum of the plan's starting counts, once the plan itself passes. Both
// checks run in this one process, which starts no other: a judge may allow
// it none.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "jury/common/cli.h"
#include "jury/common/commandline.h"
#include "jury/common/text.h"
#include "jury/pictures/picture.h"
#include "jury/pictures/planpicture.h"
#include "platform/files.h"
#include "textutil/charset.h"

namespace {

constexpr uint8_t exitJudgeError = 1;

// Judges call the adapter with three arguments and their own after them,
// which it ignores: so it takes no options, and answers -h, --help and
// --version only as the one argument, where no judge's call can be taken
// for them.
CommandLine commandLine()
{
    return {
        "<input file> <answer file> <feedback folder> [<judge's arguments>...] < output",
        3,
        anyNumber,
        "The output validator of the problem-package format, as ICPC-style judges run it, with the contestant's "
        "output on standard input: the checker's own check in this process. The answer file is the jury's total, or a "
        "reference plan whose starting counts make the total once it passes itself. The feedback folder gets "
        "judgemessage.txt, the verdict and the comment in UTF-8, and plan.svg, the picture of the test and the plan. "
        "Arguments after the third are ignored. -h, --help and --version are answered only as the one argument.",
        {},
        {{exitAccepted, "ok"},
         {exitRejected, "a wrong answer or a presentation error"},
         {exitJudgeError,
          "a judging error, not the contestant's doing, with the reason on standard error: a failure of the check "
          "or a run-time stop, a standard input that is closed, a directory or cannot be read, an input or answer "
          "file that cannot be read, an answer whose plan does not pass, a feedback folder that is none or a "
          "judgemessage.txt in it that cannot be written"},
         {exitBrokenCall, "fewer than three arguments"}},
        "02.in 02.ans feedback < output",
        "as a judge calls it"};
}

std::string feedbackFolder;

std::string utf8(const ShortText& text)
{
    return readable(bytesOf(text));
}

uint8_t exitCodeOf(const SettledCheck& check)
{
    switch (check.verdict) {
    case Verdict::Ok: return exitAccepted;
    case Verdict::WrongAnswer:
    case Verdict::PresentationError: return exitRejected;
    default:
        fprintf(stderr, "icpc-validator: the check failed: %s\n", utf8(check.comment).c_str());
        return exitJudgeError;
    }
}

// Judges name the folder with a slash at its end or without one.
std::string feedbackFile(const char* name)
{
    const bool slashed = !feedbackFolder.empty() && feedbackFolder.back() == '/';
    return feedbackFolder + (slashed ? "" : "/") + name;
}

int writeFeedbackFile(const std::string& path, const std::string& bytes)
{
    int error = writeNewFile(path.c_str(), bytes.data(), bytes.size(), nullptr, 0);
    if (error != 0)
        fprintf(stderr, "%s: cannot be written: %s\n", path.c_str(), strerror(error));
    return error;
}

// Only the verdict counts: a picture that cannot be drawn or written is one
// line on standard error, and what could be written of it is removed.
void writePicture(const StagePicture& picture)
{
    const std::string path = feedbackFile("plan.svg");
    std::string svg;
    try {
        svg = drawStage(picture);
    } catch (...) {
        fprintf(stderr, "icpc-validator: %s: cannot be drawn\n", path.c_str());
        return;
    }
    if (writeFeedbackFile(path, svg) != 0)
        unlink(path.c_str());
}

uint8_t writeFeedback(const SettledCheck& check, const StagePicture& picture)
{
    try {
        const std::string message = utf8(check.verdictText) + "\n" + utf8(check.comment) + "\n";
        if (writeFeedbackFile(feedbackFile("judgemessage.txt"), message) != 0)
            return exitJudgeError;
    } catch (...) {
        fputs("icpc-validator: internal error\n", stderr);
        return exitJudgeError;
    }
    writePicture(picture);
    return exitCodeOf(check);
}

// First of all: were descriptor 0 closed, the next file opened would take
// it, and the contestant would be judged on that file.
bool standardInputReadable()
{
    struct stat info;
    const int error = fstat(STDIN_FILENO, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (error != 0)
        fprintf(stderr, "icpc-validator: the output on standard input cannot be read: %s\n", strerror(error));
    return error == 0;
}

// Said before the output is read, which may take long.
bool isWritableFolder(const char* path)
{
    struct stat info;
    if (stat(path, &info) == 0 && S_ISDIR(info.st_mode) && access(path, W_OK) == 0)
        return true;
    fprintf(stderr, "icpc-validator: %s: not a folder that can be written\n", path);
    return false;
}

// Whether the answer holds more than one number, as the checker reads its
// text: up to the first byte 26, in words between blanks.
bool holdsAPlan(const std::string& answer)
{
    const auto end = std::find(answer.begin(), answer.end(), '\x1A');
    const auto isBlank = [](char byte) { return BlankChars.has(static_cast<uint8_t>(byte)); };
    auto at = std::find_if_not(answer.begin(), end, isBlank);
    at = std::find_if(at, end, isBlank);
    return std::find_if_not(at, end, isBlank) != end;
}

// The jury's total of a reference plan, on a pipe for the contestant's
// check to read. The plan is checked first, in this process: its starting
// sum must be a total of 32 bits, and the plan must pass, which the check
// finds ok against no jury's total, for then it is ok against its own sum
// too, which only enters the check where a plan is refused for more
// microphones than the jury's.
std::optional<CheckFile> totalOfReferencePlan(const char* input, const char* answer)
{
    const CheckedPlan reference = checkInThisProcess({input}, {answer}, std::nullopt);
    const StagePicture& plan = reference.picture;
    const int64_t total = plan.startLeft + plan.startRight;
    if (plan.planRead && (total < INT32_MIN || total > INT32_MAX)) {
        fprintf(stderr, "icpc-validator: the answer file holds a plan whose total %lld is no 32-bit number\n",
                static_cast<long long>(total));
        return std::nullopt;
    }
    if (reference.check.verdict != Verdict::Ok) {
        fprintf(stderr, "icpc-validator: the answer file holds a plan that does not pass the test: %s: %s\n",
                utf8(reference.check.verdictText).c_str(), utf8(reference.check.comment).c_str());
        return std::nullopt;
    }
    const CheckFile totalFile = fileHolding(answer, std::to_string(total) + "\r\n");
    if (totalFile.descriptor < 0) {
        fprintf(stderr, "icpc-validator: no pipe for the answer's total: %s\n", strerror(errno));
        return std::nullopt;
    }
    return totalFile;
}

int validateOutput(int argc, char** argv)
{
    int exitCode;
    const CommandLine line = commandLine();
    if (answersHelpAlone(line, argc, argv, exitCode))
        return exitCode;
    if (!argumentCountFits(line, {argv + 1, argv + argc}))
        return exitBrokenCall;
    if (!standardInputReadable())
        return exitJudgeError;
    if (!isWritableFolder(argv[3]))
        return exitJudgeError;
    feedbackFolder = argv[3];
    const int input = openNamedFile(argv[1]);
    std::string answerText;
    if (input < 0 || !readWholeFile(argv[2], answerText))
        return exitJudgeError;
    std::optional<CheckFile> answer = CheckFile{argv[2]};
    if (holdsAPlan(answerText) && !(answer = totalOfReferencePlan(argv[1], argv[2])))
        return exitJudgeError;
    const CheckedPlan checked = checkInThisProcess({argv[1], input}, {"standard input", STDIN_FILENO}, answer);
    return writeFeedback(checked.check, checked.picture);
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("icpc-validator", validateOutput, argc, argv, Naming::Own);
}
