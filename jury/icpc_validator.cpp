// icpc-validator <input file> <answer file> <feedback folder> [arguments...]:
// the output validator of the problem-package format, as ICPC-style judges
// run it, with the contestant's output on standard input. The check is the
// checker's own, in this process, reading standard input once as it comes
// (a non-blocking one waited on): ok exits 42, a wrong answer or a
// presentation error 43. Whatever is not the contestant's doing exits 1
// with the reason on standard error: a failure of the check or a run-time
// stop; a plan better than the jury's answer, which makes the answer file
// wrong; a standard input that is closed, a directory or cannot be read; an
// input or answer file that cannot be read, or an answer larger than one can
// be; an answer whose plan does not pass; a feedback folder that is none, or
// a judgemessage.txt in it that cannot be written. 2 is a wrong count of
// arguments. The feedback folder gets judgemessage.txt, the verdict and the
// comment in UTF-8, and with --pictures among the judge's arguments also
// plan.svg, the picture of the test and the plan; a picture that cannot be
// written is one line on standard error and no plan.svg, and the verdict
// stands. Each is made inside the folder, whole or not at all, never
// through a link and never over a file the check reads. Further arguments
// are ignored.
//
// The answer file is either the jury's total, the first number the checker
// reads there, or a reference plan, more than one number: then the total is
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
#include "jury/common/validatorflags.h"
#include "jury/common/wholefile.h"
#include "jury/packaging/outputfolder.h"
#include "jury/pictures/picture.h"
#include "jury/pictures/planpicture.h"
#include "jury/testfiles/largest.h"
#include "textutil/charset.h"
#include "textutil/parseinteger.h"

namespace {

constexpr uint8_t exitJudgeError = 1;

// Judges call the adapter with three arguments and their own after them:
// so it reads its one flag wherever it stands among those, ignores the
// rest, and answers -h, --help and --version only as the one argument, where
// no judge's call can be taken for them.
CommandLine commandLine(bool& drawPictures)
{
    return {
        "<input file> <answer file> <feedback folder> [<judge's arguments>...] < output",
        3,
        anyNumber,
        "The output validator of the problem-package format, as ICPC-style judges run it, with the contestant's "
        "output on standard input: the checker's own check in this process. The answer file is the jury's total, or a "
        "reference plan whose starting counts make the total once it passes itself. The feedback folder gets "
        "judgemessage.txt, the verdict and the comment in UTF-8. Arguments after the third are ignored but " +
            picturesFlag + ".",
        {flagOption(picturesFlag,
                    "also write plan.svg, the picture of the test and the plan, in the feedback folder (prepare "
                    "--package --pictures asks for it in problem.yaml's validator_flags)",
                    drawPictures)},
        {{exitAccepted, "ok"},
         {exitRejected, "a wrong answer or a presentation error"},
         {exitJudgeError,
          "a judging error, not the contestant's doing, with the reason on standard error: a failure of the check "
          "or a run-time stop, a plan better than the jury's answer, a standard input that is closed, a directory "
          "or cannot be read, an input or answer file that cannot be read, an answer larger than one can be or "
          "whose plan does not pass, a feedback folder that is none or a judgemessage.txt in it that cannot be "
          "written"},
         {exitBrokenCall, "fewer than three arguments"}},
        "02.in 02.ans feedback < output",
        "as a judge calls it",
        true};
}

std::string utf8(const ShortText& text)
{
    return readable(bytesOf(text));
}

// Whether the check's plan passed with fewer microphones than the jury's
// answer, which the check reports as ok: then the answer is wrong, a fault
// of the package that a judge shows its jury only as a judging error.
bool betterThanTheJury(const SettledCheck& check, const StagePicture& picture)
{
    return check.verdict == Verdict::Ok && picture.juryTotal >= 0 &&
           picture.startLeft + picture.startRight < picture.juryTotal;
}

std::string betterThanTheJurySays(const StagePicture& picture)
{
    return "the plan needs " + std::to_string(picture.startLeft + picture.startRight) +
           " microphones, fewer than the jury's answer of " + std::to_string(picture.juryTotal) +
           ": the answer file is wrong";
}

uint8_t exitCodeOf(const SettledCheck& check, const StagePicture& picture)
{
    if (betterThanTheJury(check, picture)) {
        fprintf(stderr, "icpc-validator: %s\n", betterThanTheJurySays(picture).c_str());
        return exitJudgeError;
    }
    switch (check.verdict) {
    case Verdict::Ok: return exitAccepted;
    case Verdict::WrongAnswer:
    case Verdict::PresentationError: return exitRejected;
    default:
        fprintf(stderr, "icpc-validator: the check failed: %s\n", utf8(check.comment).c_str());
        return exitJudgeError;
    }
}

// The verdict and the comment, after the judging error of a plan better
// than the jury's, which a judge shows its jury.
std::string judgeMessage(const SettledCheck& check, const StagePicture& picture)
{
    const std::string fault =
        betterThanTheJury(check, picture) ? "judging error: " + betterThanTheJurySays(picture) + "\n" : "";
    return fault + utf8(check.verdictText) + "\n" + utf8(check.comment) + "\n";
}

// Only the verdict counts: a picture that cannot be drawn or written is one
// line on standard error, and none of it is left.
void writePicture(const OutputFolder& feedback, const CallFiles& read, const StagePicture& picture)
{
    const std::string name = "plan.svg";
    std::string svg;
    try {
        svg = drawStage(picture);
    } catch (...) {
        fprintf(stderr, "icpc-validator: %s/%s: cannot be drawn\n", feedback.path().c_str(), name.c_str());
        return;
    }
    feedback.write({{name, svg}}, &read);
}

uint8_t writeFeedback(const CheckedPlan& checked, const OutputFolder& feedback, const CallFiles& read, bool pictures)
{
    try {
        if (!feedback.write({{"judgemessage.txt", judgeMessage(checked.check, checked.picture)}}, &read))
            return exitJudgeError;
    } catch (...) {
        fputs("icpc-validator: internal error\n", stderr);
        return exitJudgeError;
    }
    if (pictures)
        writePicture(feedback, read, checked.picture);
    return exitCodeOf(checked.check, checked.picture);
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

// Whether the answer holds a plan: more than one number, as the checker
// reads numbers, in its text up to the first byte 26; a token of more than
// the checker's longest, or one that is no integer, is none. Otherwise the
// answer is a total, the first number the checker reads there ("1 x" is 1).
bool holdsAPlan(const std::string& answer)
{
    const auto end = std::find(answer.begin(), answer.end(), '\x1A');
    const auto isBlank = [](char byte) { return BlankChars.has(static_cast<uint8_t>(byte)); };
    int numbers = 0;
    for (auto at = std::find_if_not(answer.begin(), end, isBlank); at != end && numbers < 2;
         at = std::find_if_not(at, end, isBlank)) {
        const auto token = at;
        at = std::find_if(at, end, isBlank);
        const auto length = at - token;
        numbers += length <= ShortText::capacity && parseInteger(&*token, static_cast<int>(length)).errorPosition == 0;
    }
    return numbers > 1;
}

// The jury's total of a reference plan, on a pipe for the contestant's
// check to read. The plan is checked first, in this process: its starting
// sum must be a total of 32 bits, and the plan must pass, which the check
// finds ok against no jury's total, for then it is ok against its own sum
// too, which only enters the check where a plan is refused for more
// microphones than the jury's.
std::optional<CheckFile> totalOfReferencePlan(const char* input, const char* answer)
{
    const CheckedPlan reference = checkInThisProcess({input}, {answer}, std::nullopt, Recorded::Totals);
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
    bool pictures = false;
    const CommandLine line = commandLine(pictures);
    if (answersHelpAlone(line, argc, argv, exitCode))
        return exitCode;
    if (!argumentCountFits(line, {argv + 1, argv + argc}))
        return exitBrokenCall;
    // The flag stands among the judge's arguments, which the help alone
    // reads as options.
    pictures = std::find(argv + 4, argv + argc, picturesFlag) != argv + argc;
    if (!standardInputReadable())
        return exitJudgeError;
    OutputFolder feedback; // said before the output is read, which may take long
    if (!feedback.openExisting("icpc-validator", argv[3]))
        return exitJudgeError;
    const int input = openNamedFile(argv[1]);
    std::string answerText;
    if (input < 0 || readWithin(argv[2], answerFileBound, answerText) != Reading::Whole)
        return exitJudgeError;
    CallFiles read;
    read.addDescriptor(input, argv[1]);
    read.add(argv[2]);
    read.addDescriptor(STDIN_FILENO, "standard input");
    std::optional<CheckFile> answer = CheckFile{argv[2]};
    if (holdsAPlan(answerText) && !(answer = totalOfReferencePlan(argv[1], argv[2])))
        return exitJudgeError;
    const CheckedPlan checked = checkInThisProcess({argv[1], input}, {"standard input", STDIN_FILENO}, answer,
                                                   pictures ? Recorded::All : Recorded::Totals);
    return writeFeedback(checked, feedback, read, pictures);
}

} // namespace

int main(int argc, char** argv)
{
    return runTool("icpc-validator", validateOutput, argc, argv, Naming::Own);
}
