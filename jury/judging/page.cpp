/*
 * Renders a judging for its readers as terminal or file rows, a summary line and an HTML page. All
 * three take their wording from outcomeName. reportPage walks the tests twice, first for the table
 * and then for a section on each test that is not ok, and the second walk runs the visualizer
 * through pictureOf, one test after another. Text from the checker or the visualizer passes
 * through readable and xmlEscaped before it enters the page.
 */
#include "jury/judging/page.h"

#include <algorithm>
#include <cstddef>

#include "jury/common/text.h"
#include "jury/pictures/picture.h"
#include "jury/running/run.h"
#include "textutil/display.h"

namespace {

// Control bytes as \xHH, every other byte as it is.
std::string controlsEscaped(const std::string& bytes)
{
    std::string shown;
    char piece[maxShownBytes];
    for (char byte : bytes) {
        auto c = static_cast<unsigned char>(byte);
        // The comparison needs the unsigned value: where char is signed, bytes from 0x80 up are
        // negative and would all count as controls, which would escape the Russian letters of code
        // page 866.
        if (c < 0x20 || c == 0x7F)
            shown.append(piece, putEscaped(piece, c));
        else
            shown += byte;
    }
    return shown;
}

// The pictures are drawn one at a time once the checker's runs are over.
constexpr unsigned pictureSlot = 0;

// The picture of one test as inline SVG without a style sheet of its own,
// or a line saying why there is none.
std::string pictureOf(const std::string& visualize, const Judging& judging, const JudgedTest& judged)
{
    // Decided before any call, so a test that already used up its time limit doesn't cost a second
    // one here.
    if (judged.outcome == Outcome::TimedOut)
        return "<p>no picture: the check did not end in time</p>\n";
    const std::string test = judging.tests + "/" + judged.name;
    // 64 << 20 is 67,108,864 bytes; a run that writes more is reported as too large instead of
    // being put into the page.
    constexpr size_t pictureBytes = size_t{64} << 20; // the largest test draws about 1 MB
    // Its complaint, if any, goes into the page rather than among judge's own.
    const ProgramCall call = {{visualize, test, judging.outputs + "/" + judged.name, test + ".a", "--no-style"},
                              judging.timeout,
                              pictureBytes,
                              Errors::Kept};
    ProgramRun run = runWithin(call, pictureSlot);
    // Whatever precedes the svg element is dropped, because the element is placed inside an HTML
    // body. A run that exits with 0 but draws no such element is told as a failure below.
    size_t start = run.out.find("<svg");
    if (run.end == ProgramRun::Exited && run.value == 0 && !run.overlong && start != std::string::npos)
        return run.out.substr(start);
    // Only the first line is quoted. When there is no line break, find gives npos and substr keeps
    // the whole output.
    std::string said = run.overlong ? "its picture too large" : run.out.substr(0, run.out.find('\n'));
    return "<p>no picture: " + xmlEscaped(visualize) + " ended: " + xmlEscaped(endOf(run, judging.timeout)) +
           (said.empty() ? "" : ": " + xmlEscaped(readable(said))) + "</p>\n";
}

} // namespace

const char* outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Ok: return "ok";
    case Outcome::BetterThanJury: return "better than the jury's answer: the answer file is wrong";
    case Outcome::WrongAnswer: return "wrong answer";
    case Outcome::PresentationError: return "presentation error";
    case Outcome::Failure: return "failure";
    case Outcome::RuntimeStop: return "run-time stop";
    case Outcome::TimedOut: return "timed out";
    // BrokenRun leaves the switch, so the function returns a name for any value it is given.
    case Outcome::BrokenRun: break;
    }
    return "checker run failed";
}

std::string testRow(const JudgedTest& test, bool terminal)
{
    std::string row = test.name + "  " + outcomeName(test.outcome);
    if (!test.comment.empty())
        row += "  " + (terminal ? readable(test.comment) : controlsEscaped(test.comment));
    return row;
}

std::string summaryLine(const JudgedRun& run)
{
    // Fixes the order of the counts in the line. An outcome absent from this list would be counted
    // in the total but not named.
    const Outcome order[] = {
        Outcome::Ok,      Outcome::BetterThanJury, Outcome::WrongAnswer, Outcome::PresentationError,
        Outcome::Failure, Outcome::RuntimeStop,    Outcome::TimedOut,    Outcome::BrokenRun};
    std::string line = std::to_string(run.tests.size()) + (run.tests.size() == 1 ? " test:" : " tests:");
    // The first count follows the colon after a space, later ones after a comma: "3 tests: 2 ok, 1
    // wrong answer".
    const char* separator = " ";
    for (Outcome outcome : order) {
        auto count = std::count_if(run.tests.begin(), run.tests.end(),
                                   [&](const JudgedTest& t) { return t.outcome == outcome; });
        if (count > 0) {
            line += separator + std::to_string(count) + " " + outcomeName(outcome);
            separator = ", ";
        }
    }
    return line;
}

std::string reportPage(const JudgedRun& run, const Judging& judging, const std::string& visualize)
{
    const std::string& tests = judging.tests;
    const std::string& outputs = judging.outputs;
    // The pictures' style sheet is put in once for the page, as pictureOf asks for each picture
    // with --no-style.
    std::string page = "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>judge " +
                       xmlEscaped(outputs) +
                       "</title>\n<style>\nbody { font-family: sans-serif; margin: 2em; }\n"
                       "table { border-collapse: collapse; }\ntd, th { border: 1px solid #ccc; padding: 2px 8px; "
                       "text-align: left; }\ntr.ok td:nth-child(2) { color: #2ca02c; }\ntr.failed td:nth-child(2) "
                       "{ color: #d62728; }\nsvg { max-width: 100%; height: auto; }\n" +
                       pictureStyleSheet() + "</style>\n</head>\n<body>\n";
    page += "<h1>" + xmlEscaped(outputs) + " against " + xmlEscaped(tests) + "</h1>\n<p id=\"summary\">" +
            xmlEscaped(summaryLine(run)) + "</p>\n<table>\n<tr><th>test</th><th>verdict</th><th>comment</th></tr>\n";
    for (const JudgedTest& t : run.tests) {
        bool ok = t.outcome == Outcome::Ok;
        // The link's target is the id given to the heading in the second loop, so both must be
        // built from the name in the same way and for the same tests. Names from listTests are
        // digits alone, which fit an attribute as they are.
        std::string name = ok ? xmlEscaped(t.name) : "<a href=\"#test-" + t.name + "\">" + xmlEscaped(t.name) + "</a>";
        // The comment is made readable first and escaped last, so that markup characters in the
        // final text are the ones escaped.
        page += std::string("<tr class=\"") + (ok ? "ok" : "failed") + "\"><td>" + name + "</td><td>" +
                xmlEscaped(outcomeName(t.outcome)) + "</td><td>" + xmlEscaped(readable(t.comment)) + "</td></tr>\n";
    }
    page += "</table>\n";
    for (const JudgedTest& t : run.tests) {
        // Everything but Ok gets a section, BetterThanJury included, just as the table marks it
        // failed and links to it.
        if (t.outcome == Outcome::Ok)
            continue;
        page += "<h2 id=\"test-" + t.name + "\">" + xmlEscaped(t.name) + ": " + xmlEscaped(outcomeName(t.outcome)) +
                "</h2>\n";
        page += pictureOf(visualize, judging, t);
    }
    return page + "</body>\n</html>\n";
}
