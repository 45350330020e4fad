#include "jury/judging/judging.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness/verdict.h"
#include "jury/common/text.h"
#include "textutil/shorttext.h"

extern char** environ;

namespace {

bool isTestName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Runs the program with no standard input and returns its standard output
// and exit code (-1 when it did not exit normally or could not start).
int runCapturing(const std::vector<std::string>& argv, std::string& out)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t child;
    int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    char block[4096];
    for (ssize_t count; (count = read(pipeEnds[0], block, sizeof block)) != 0;) {
        if (count > 0)
            out.append(block, static_cast<size_t>(count));
        else if (errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    if (spawned != 0)
        return -1;
    int status;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Outcome outcomeOf(int exitCode)
{
    switch (exitCode) {
    case 0: return Outcome::Ok;
    case 1: return Outcome::WrongAnswer;
    case 2: return Outcome::PresentationError;
    case 5: return Outcome::Failure;
    case 201:
    case 215: return Outcome::RuntimeStop;
    default: return Outcome::NotRun;
    }
}

// The console report is the verdict's text, a blank, the comment and " CR LF";
// a run-time stop is its own line.
std::string commentOf(Outcome outcome, const std::string& report)
{
    static const std::string verdictTexts[] = {bytesOf(okText), bytesOf(wrongAnswerText),
                                               bytesOf(presentationErrorText), bytesOf(failureText)};
    std::string comment = report;
    if (comment.size() >= 2 && comment.compare(comment.size() - 2, 2, "\r\n") == 0)
        comment.resize(comment.size() - 2);
    if (outcome == Outcome::RuntimeStop || outcome == Outcome::NotRun)
        return comment;
    for (const std::string& text : verdictTexts)
        if (comment.rfind(text + " ", 0) == 0)
            comment.erase(0, text.size() + 1);
    if (!comment.empty() && comment.back() == ' ')
        comment.pop_back();
    return comment;
}

} // namespace

bool JudgedRun::allOk() const
{
    return std::all_of(tests.begin(), tests.end(), [](const JudgedTest& t) { return t.outcome == Outcome::Ok; });
}

bool listTests(const std::string& folder, std::vector<std::string>& names)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (isTestName(name) && std::filesystem::is_regular_file(entry->path().string() + ".a"))
            names.push_back(name);
    }
    if (error) {
        fprintf(stderr, "judge: %s: cannot be read: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    if (names.empty()) {
        fprintf(stderr, "judge: %s: holds no test (files NN with an answer NN.a)\n", folder.c_str());
        return false;
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return true;
}

JudgedTest checkOneTest(const std::string& checker, const std::string& tests, const std::string& outputs,
                        const std::string& name)
{
    const std::string test = tests + "/" + name;
    std::string report;
    int exitCode = runCapturing({checker, test, outputs + "/" + name, test + ".a"}, report);
    Outcome outcome = outcomeOf(exitCode);
    return {name, outcome, exitCode, commentOf(outcome, report)};
}

const char* outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Ok: return "ok";
    case Outcome::WrongAnswer: return "wrong answer";
    case Outcome::PresentationError: return "presentation error";
    case Outcome::Failure: return "failure";
    case Outcome::RuntimeStop: return "run-time stop";
    case Outcome::NotRun: break;
    }
    return "not run";
}

std::string testRow(const JudgedTest& test, bool terminal)
{
    std::string row = test.name + "  " + outcomeName(test.outcome);
    if (test.outcome == Outcome::NotRun)
        row += "  exit code " + std::to_string(test.exitCode);
    if (!test.comment.empty())
        row += "  " + (terminal ? readable(test.comment) : test.comment);
    return row;
}

std::string summaryLine(const JudgedRun& run)
{
    const Outcome order[] = {Outcome::Ok,      Outcome::WrongAnswer, Outcome::PresentationError,
                             Outcome::Failure, Outcome::RuntimeStop, Outcome::NotRun};
    std::string line = std::to_string(run.tests.size()) + (run.tests.size() == 1 ? " test:" : " tests:");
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

namespace {

// The picture of one test as inline SVG, or a line saying why there is none.
std::string pictureOf(const std::string& visualize, const std::string& tests, const std::string& outputs,
                      const std::string& name)
{
    const std::string test = tests + "/" + name;
    std::string svg;
    int exitCode = runCapturing({visualize, test, outputs + "/" + name, test + ".a"}, svg);
    size_t start = svg.find("<svg");
    if (exitCode != 0 || start == std::string::npos)
        return "<p>no picture: " + xmlEscaped(visualize) + " ended with exit code " + std::to_string(exitCode) +
               "</p>\n";
    return svg.substr(start);
}

} // namespace

std::string reportPage(const JudgedRun& run, const std::string& tests, const std::string& outputs,
                       const std::string& visualize)
{
    std::string page = "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>judge " +
                       xmlEscaped(outputs) +
                       "</title>\n<style>\nbody { font-family: sans-serif; margin: 2em; }\n"
                       "table { border-collapse: collapse; }\ntd, th { border: 1px solid #ccc; padding: 2px 8px; "
                       "text-align: left; }\ntr.ok td:nth-child(2) { color: #2ca02c; }\ntr.failed td:nth-child(2) "
                       "{ color: #d62728; }\nsvg { max-width: 100%; height: auto; }\n</style>\n</head>\n<body>\n";
    page += "<h1>" + xmlEscaped(outputs) + " against " + xmlEscaped(tests) + "</h1>\n<p id=\"summary\">" +
            xmlEscaped(summaryLine(run)) + "</p>\n<table>\n<tr><th>test</th><th>verdict</th><th>comment</th></tr>\n";
    for (const JudgedTest& t : run.tests) {
        bool ok = t.outcome == Outcome::Ok;
        std::string name = ok ? xmlEscaped(t.name) : "<a href=\"#test-" + t.name + "\">" + xmlEscaped(t.name) + "</a>";
        page += std::string("<tr class=\"") + (ok ? "ok" : "failed") + "\"><td>" + name + "</td><td>" +
                outcomeName(t.outcome) + "</td><td>" + xmlEscaped(readable(t.comment)) + "</td></tr>\n";
    }
    page += "</table>\n";
    for (const JudgedTest& t : run.tests) {
        if (t.outcome == Outcome::Ok)
            continue;
        page += "<h2 id=\"test-" + t.name + "\">" + xmlEscaped(t.name) + ": " + outcomeName(t.outcome) + "</h2>\n";
        page += pictureOf(visualize, tests, outputs, t.name);
    }
    return page + "</body>\n</html>\n";
}
