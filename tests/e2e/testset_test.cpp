// prepare's default sets against wrong solutions that look right: each is
// caught (its plan fails, or its total exceeds the answer) by some test of
// every set, for every seed tried, with the default crowd and with 1000.
//
// The wrong solutions are one sweep with a fault each. Without a fault the
// sweep is right, and the test checks that it passes every test: it keeps
// the microphones resting in each wing, the crossing non-singers on stage
// who took one on approval (the carry undone if their wing needs it back),
// and the loose microphones of such carriers who have left (good in either
// wing); a singer takes a resting one, else undoes the carry that ends
// last, else takes a loose one, else a new one; a crossing non-singer takes
// a resting one, or takes over a carry that ends after his.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <vector>

#include "checker/testdescription.h"
#include "jury/solving/solver.h"
#include "jury/testfiles/testfile.h"
#include "tests/e2e/jurytools.h"
#include "tests/support/run.h"

namespace {

struct Faults {
    size_t lookBack = SIZE_MAX; // how many events back a free microphone is still seen
    size_t kept = SIZE_MAX;     // how many free microphones each list keeps, the latest
    enum { Never, OnApproval, AtOnce } carry = OnApproval;
    bool takeOver = true;       // a later carrier who leaves sooner takes the microphone over
    bool undoLast = true;       // undo the carry that ends last, not the one begun last
    bool looseFirst = false;    // take a loose microphone before undoing a carry
    bool firstEntrance = false; // an exit ends the performer's first stay (a map's insert keeps the first)
    int64_t most = INT64_MAX;   // microphones it can count; one more is taken as there
};

struct WrongSolution {
    const char* name;
    Faults faults;
};

Faults with(void (*change)(Faults&))
{
    Faults faults;
    change(faults);
    return faults;
}

const WrongSolution wrongSolutions[] = {
    {"looks back 300 events", with([](Faults& f) { f.lookBack = 300; })},
    {"keeps the 32 latest", with([](Faults& f) { f.kept = 32; })},
    {"never carries across", with([](Faults& f) { f.carry = Faults::Never; })},
    {"carries whenever it can", with([](Faults& f) { f.carry = Faults::AtOnce; })},
    {"first carrier keeps it", with([](Faults& f) { f.takeOver = false; })},
    {"undoes the carry begun last", with([](Faults& f) { f.undoLast = false; })},
    {"takes the loose one first", with([](Faults& f) { f.looseFirst = true; })},
    {"ends the first stay", with([](Faults& f) { f.firstEntrance = true; })},
    {"counts 1000 at most", with([](Faults& f) { f.most = 1000; })},
};

// A free microphone as the sweep sees it.
struct Candidate {
    size_t since; // the event it became free at
    size_t stay;  // its carrier's, for those on approval and loose ones
    size_t exit;  // that carrier's exit
};

class Sweep {
public:
    Sweep(const std::vector<PerformerEvent>& sequence, const Faults& faults) : events_(sequence), faults_(faults) {}

    Plan run()
    {
        std::vector<size_t> open(1001), stayAt;
        for (size_t t = 0; t < events_.size(); t++) {
            if (events_[t].enters) {
                if (!faults_.firstEntrance || open[events_[t].performer] == 0)
                    open[events_[t].performer] = exitOf_.size() + 1;
                exitOf_.push_back(t);
            } else {
                exitOf_[open[events_[t].performer] - 1] = t;
            }
            stayAt.push_back(open[events_[t].performer] - 1);
        }
        plan_.picks.assign(exitOf_.size(), 0);
        from_.assign(exitOf_.size(), 0);
        holds_.assign(exitOf_.size(), Nothing);
        for (now_ = 0; now_ < events_.size(); now_++) {
            if (events_[now_].enters)
                enter(stayAt[now_], wing(now_));
            else
                leave(stayAt[now_], wing(now_));
        }
        return plan_;
    }

private:
    enum Holding { Nothing, Firmly, OnApproval };

    int wing(size_t t) const { return events_[t].fromLeft ? 0 : 1; }
    bool seen(const Candidate& c) const { return now_ - c.since <= faults_.lookBack; }

    void keep(std::vector<Candidate>& list, const Candidate& c)
    {
        list.push_back(c);
        if (list.size() > faults_.kept)
            list.erase(list.begin()); // forgotten: never used again
    }

    // The seen candidate best given up: the latest, or the one whose carrier leaves last.
    std::vector<Candidate>::iterator weakest(std::vector<Candidate>& list, bool byExit)
    {
        auto best = list.end();
        for (auto c = list.begin(); c != list.end(); ++c)
            if (seen(*c) && (best == list.end() || (byExit ? c->exit > best->exit : c->since > best->since)))
                best = c;
        return best;
    }

    bool takeResting(int w)
    {
        auto c = weakest(resting_[w], false);
        if (c == resting_[w].end())
            return false;
        resting_[w].erase(c);
        return true;
    }

    void undo(std::vector<Candidate>::iterator c, int w)
    {
        plan_.picks[c->stay] = 0;
        holds_[c->stay] = Nothing;
        onApproval_[w].erase(c);
    }

    bool undoCarry(int w)
    {
        auto c = weakest(onApproval_[w], faults_.undoLast);
        if (c == onApproval_[w].end())
            return false;
        undo(c, w);
        return true;
    }

    bool takeLoose(int w)
    {
        auto c = weakest(loose_, false);
        if (c == loose_.end())
            return false;
        plan_.picks[c->stay] = from_[c->stay] == w ? 0 : 1;
        loose_.erase(c);
        return true;
    }

    void serve(int w)
    {
        if (takeResting(w) || (faults_.looseFirst ? takeLoose(w) || undoCarry(w) : undoCarry(w) || takeLoose(w)))
            return;
        if (plan_.left + plan_.right < faults_.most)
            (w == 0 ? plan_.left : plan_.right)++;
    }

    void enter(size_t stay, int w)
    {
        from_[stay] = w;
        if (events_[now_].sings) {
            serve(w);
            plan_.picks[stay] = 1;
            holds_[stay] = Firmly;
            return;
        }
        if (faults_.carry == Faults::Never || wing(exitOf_[stay]) == w)
            return;
        if (!takeResting(w)) {
            auto c = weakest(onApproval_[w], true);
            if (faults_.carry != Faults::OnApproval || !faults_.takeOver || c == onApproval_[w].end() ||
                c->exit < exitOf_[stay])
                return;
            undo(c, w);
        }
        plan_.picks[stay] = 1;
        holds_[stay] = faults_.carry == Faults::AtOnce ? Firmly : OnApproval;
        if (holds_[stay] == OnApproval)
            keep(onApproval_[w], {now_, stay, exitOf_[stay]});
    }

    void leave(size_t stay, int w)
    {
        if (holds_[stay] == Firmly)
            keep(resting_[w], {now_, stay, now_});
        if (holds_[stay] != OnApproval)
            return;
        std::vector<Candidate>& carriers = onApproval_[from_[stay]];
        auto c = std::find_if(carriers.begin(), carriers.end(), [&](const Candidate& k) { return k.stay == stay; });
        if (c == carriers.end())
            return; // forgotten: the carry stands, its microphone unseen
        carriers.erase(c);
        keep(loose_, {now_, stay, now_});
    }

    const std::vector<PerformerEvent>& events_;
    Faults faults_;
    Plan plan_;
    size_t now_ = 0;
    std::vector<size_t> exitOf_;
    std::vector<int> from_;
    std::vector<Holding> holds_;
    std::vector<Candidate> resting_[2], onApproval_[2], loose_;
};

// The tests of a judge's table that are not ok.
std::string notOk(const std::string& table)
{
    std::string caught;
    size_t start = 0;
    for (size_t end; (end = table.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string row = table.substr(start, end - start);
        if (row.find(' ') != std::string::npos && row.find(" tests:") == std::string::npos &&
            row.substr(row.find(' '), 4) != "  ok")
            caught += (caught.empty() ? "" : " ") + row.substr(0, row.find(' '));
    }
    return caught;
}

// The tests of a set as its names, 01 to 20.
std::string nameOf(int i)
{
    return (i < 10 ? "0" : "") + std::to_string(i);
}

// The sets of seeds 1 to 5 with this crowd (none: the default): the
// solver's plans and the right sweep's pass every test, and each wrong
// solution fails some; the tests that catch it are printed.
void everySetCatchesEachWrongSolution(const char* crowd)
{
    Scratch files;
    const std::string shown = crowd ? std::string("crowd ") + crowd : "default crowd";
    for (const char* seed : {"1", "2", "3", "4", "5"}) {
        SCOPED_TRACE(std::string("seed ") + seed + ", " + shown);
        const std::string name = std::string("set-") + seed, set = files.path(name);
        std::vector<std::string> options = {"--tests", "20", "--seed", seed, "--plans"};
        if (crowd)
            options.insert(options.end(), {"--crowd", crowd});
        ASSERT_EQ(prepare(set, options).exitCode, 0);
        std::filesystem::create_directories(set + "-outputs");
        std::vector<TestFile> tests;
        for (int i = 1; i <= 20; i++)
            tests.push_back(readTestFile(readFileIfAny(set + "/" + nameOf(i)).value_or("")));
        auto judged = [&](const std::function<std::string(int, const TestFile&)>& plan) {
            for (int i = 1; i <= 20; i++)
                files.write(name + "-outputs/" + nameOf(i), plan(i, tests[static_cast<size_t>(i - 1)]));
            return runTool("judge", {set, set + "-outputs"});
        };
        RunResult reference =
            judged([&](int i, const TestFile&) { return readFileIfAny(set + "/" + nameOf(i) + ".plan").value_or(""); });
        EXPECT_EQ(reference.exitCode, 0) << reference.out;
        RunResult right = judged([](int, const TestFile& test) { return planText(Sweep(test.events, {}).run()); });
        EXPECT_EQ(right.exitCode, 0) << right.out;
        for (const WrongSolution& wrong : wrongSolutions) {
            RunResult run =
                judged([&](int, const TestFile& test) { return planText(Sweep(test.events, wrong.faults).run()); });
            EXPECT_EQ(run.exitCode, 1) << wrong.name << " passes every test";
            std::cout << "seed " << seed << ", " << shown << ": " << wrong.name << ": " << notOk(run.out) << "\n";
        }
    }
}

TEST(TestSetTest, EveryDefaultSetCatchesEachWrongSolution)
{
    everySetCatchesEachWrongSolution(nullptr);
}

TEST(TestSetTest, EverySetOfTheLargestCrowdCatchesEachWrongSolution)
{
    everySetCatchesEachWrongSolution("1000");
}

} // namespace
