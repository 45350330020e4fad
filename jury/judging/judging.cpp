/*
 * Finds the tests of a folder, runs the checker on them in parallel and reduces the outcomes to
 * one exit code. listTests gives the ordered names that judgeTests takes; there the workers fill
 * one result slot a test through checkOneTest, while the calling thread waits for the slots in
 * order, moves each into the run and shows it. exitCodeOf then needs nothing but the collected
 * run.
 */
#include "jury/judging/judging.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "jury/common/cli.h"
#include "jury/judging/checkerreport.h"
#include "jury/running/workers.h"

namespace {

bool isTestName(const std::string& name)
{
    // all_of holds for an empty string, hence the separate test. The dot in "01.a" keeps answer
    // files from being taken for tests.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

JudgedTest checkOneTest(const Judging& judging, const std::string& name, unsigned slot)
{
    const std::string test = judging.tests + "/" + name;
    const ProgramCall call = {
        {judging.checker, test, judging.outputs + "/" + name, test + ".a"}, judging.timeout, reportBytes};
    JudgedTest judged = judgedFrom(runWithin(call, slot), judging.timeout);
    judged.name = name;
    return judged;
}

int exitCodeFor(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Ok: return 0;
    case Outcome::WrongAnswer:
    case Outcome::PresentationError: return exitSomeNotOk;
    case Outcome::BetterThanJury: return exitAnswerFileWrong;
    case Outcome::Failure:
    case Outcome::RuntimeStop:
    case Outcome::TimedOut:
    case Outcome::BrokenRun: break;
    }
    return exitCheckFailed;
}

} // namespace

int exitCodeOf(const JudgedRun& run)
{
    int code = 0; // the codes grow with the gravity of what they say
    // A run with a wrong answer (1) and a timeout (5) gives 5; one without tests gives 0.
    for (const JudgedTest& test : run.tests)
        code = std::max(code, exitCodeFor(test.outcome));
    return code;
}

bool listTests(const std::string& folder, std::vector<std::string>& names)
{
    std::error_code error;
    // The overloads that take an error code don't throw; a failed step ends the loop and is told
    // after it.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (isTestName(name) && std::filesystem::is_regular_file(entry->path().string() + ".a"))
            names.push_back(name);
    }
    if (error)
        return complain(folder, "cannot be read: " + error.message());
    if (names.empty())
        return complain(folder, "holds no test (files NN with an answer NN.a)");
    // Shorter names go first, so "9" precedes "10", which plain text order would reverse.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return true;
}

bool judgeTests(const Judging& judging, const std::vector<std::string>& names,
                const std::function<bool(const JudgedTest&)>& show, JudgedRun& run)
{
    // Sized in full beforehand, so each worker writes an element of its own and nothing is
    // reallocated under it.
    std::vector<JudgedTest> judged(names.size()); // outlives the workers that fill it
    Workers workers(names.size(), judging.jobs,
                    [&](size_t index, unsigned slot) { judged[index] = checkOneTest(judging, names[index], slot); });
    for (size_t index = 0; index < names.size(); index++) {
        // The element may be moved from only after this wait, since until then a worker may still
        // be writing it.
        workers.waitFor(index);
        run.tests.push_back(std::move(judged[index]));
        if (!show(run.tests.back()))
            return false;
    }
    return true;
}
