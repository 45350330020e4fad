/*
 * Turns one finished checker run into a JudgedTest. judgedFrom first sorts out runs that did not
 * exit by themselves, then asks checkerVerdictOf whether exit code and output tell the same story.
 * That function tries the run-time stop lines and then the verdict table, where commentOfReport
 * cuts the comment out of the text. Whatever fits neither form becomes a BrokenRun that quotes the
 * start of the output.
 */
#include "jury/judging/checkerreport.h"

#include <optional>
#include <string>

#include "checker/planverification.h"
#include "harness/consolereport.h"
#include "harness/verdict.h"
#include "jury/common/text.h"
#include "platform/runtimestop.h"
#include "textutil/shorttext.h"

namespace {

bool startsWith(const std::string& text, const std::string& head)
{
    // compare clamps the count to the text's length, so a text shorter than head compares unequal
    // and needs no size check.
    return text.compare(0, head.size(), head) == 0;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The comment, when the report has the console report's form for that
// verdict text.
std::optional<std::string> commentOfReport(const std::string& report, const ShortText& verdictText)
{
    const std::string head = bytesOf(reportCommentHead), end = bytesOf(reportCommentEnd);
    if (!startsWith(report, bytesOf(verdictText) + head))
        return std::nullopt;
    const std::string line = report.substr(verdictText.length);
    // The lower bound on the size keeps head and end from sharing bytes, and the subtraction for
    // the comment's length from wrapping below zero.
    if (line.size() <= reportLineCapacity && line.size() >= head.size() + end.size() && endsWith(line, end))
        return line.substr(head.size(), line.size() - head.size() - end.size());
    // Without its full end a line is accepted only at exactly the capacity, the one length at
    // which it can have been cut; a shorter one is malformed.
    if (line.size() != reportLineCapacity)
        return std::nullopt;
    // A long comment: the cut may have kept the first bytes of the line's end.
    std::string comment = line.substr(head.size());
    // The longest piece is tried first. With an end of three bytes, two are looked for and then
    // one, so no part of the end stays in the comment.
    for (size_t kept = end.size() - 1; kept > 0; kept--)
        if (endsWith(comment, end.substr(0, kept))) {
            comment.resize(comment.size() - kept);
            break;
        }
    return comment;
}

// The line of a run-time stop, for a run that ended with its exit code.
bool isRuntimeStopLine(const std::string& report, int exitCode)
{
    const std::string head = runtimeStopHead + std::to_string(exitCode) + runtimeStopAt, end = runtimeStopEnd;
    // The first line-break byte must be the second to last byte, so the report is a single line
    // and the caller can drop exactly two bytes from it.
    return report.size() > head.size() + end.size() && startsWith(report, head) && endsWith(report, end) &&
           report.find_first_of("\r\n") == report.size() - 2;
}

struct CheckerVerdict {
    Verdict verdict;
    ShortText text;
    Outcome outcome;
};

constexpr CheckerVerdict checkerVerdicts[] = {
    {Verdict::Ok, okText, Outcome::Ok},
    {Verdict::WrongAnswer, wrongAnswerText, Outcome::WrongAnswer},
    {Verdict::PresentationError, presentationErrorText, Outcome::PresentationError},
    {Verdict::Failure, failureText, Outcome::Failure},
};

// The outcome of an exit code and a report that agree and have the
// checker's form.
std::optional<JudgedTest> checkerVerdictOf(int exitCode, const std::string& report)
{
    for (RuntimeStop stop : {RuntimeStop::Range, RuntimeStop::Overflow})
        if (exitCode == exitCodeOf(stop) && isRuntimeStopLine(report, exitCode))
            return JudgedTest{"", Outcome::RuntimeStop, report.substr(0, report.size() - 2)};
    for (const CheckerVerdict& v : checkerVerdicts) {
        // The exit code alone picks the row; a report that doesn't fit that row's text is refused
        // rather than tried against others.
        if (exitCode != exitCodeOf(v.verdict))
            continue;
        std::optional<std::string> comment = commentOfReport(report, v.text);
        if (!comment)
            return std::nullopt;
        bool better = v.outcome == Outcome::Ok && startsWith(*comment, bytesOf(betterThanJury));
        return JudgedTest{"", better ? Outcome::BetterThanJury : v.outcome, *comment};
    }
    return std::nullopt;
}

} // namespace

JudgedTest judgedFrom(const ProgramRun& run, std::chrono::milliseconds limit)
{
    if (run.end != ProgramRun::Exited)
        return {"", run.end == ProgramRun::TimedOut ? Outcome::TimedOut : Outcome::BrokenRun, endOf(run, limit)};
    std::optional<JudgedTest> judged = run.overlong ? std::nullopt : checkerVerdictOf(run.value, run.out);
    if (judged)
        return *judged;
    // An output of 60 bytes is quoted whole; one of 61 shows its first 60 and then "...".
    constexpr size_t shownBytes = 60;
    std::string output = run.overlong
                             ? "over " + std::to_string(reportBytes) + " bytes"
                             : "\"" + run.out.substr(0, shownBytes) + (run.out.size() > shownBytes ? "\"..." : "\"");
    return {"", Outcome::BrokenRun, endOf(run, limit) + ", output " + output + ": not the checker's report"};
}
