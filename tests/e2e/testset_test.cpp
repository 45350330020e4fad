// prepare's default sets against wrong solutions that look right, by kind
// (tests/support/wrongsolutions.h): every member of every kind fails some
// test of every set tried, and the right solutions pass them all. A plan
// fails a test when the checker refuses its total as above the least, or
// fails it in the replay. The sets are made in the process as prepare makes
// them and judged by the checker's rules; one set is compared with
// prepare's files, and its plans judged by the real judge.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iomanip>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "checker/testdescription.h"
#include "jury/solving/solver.h"
#include "jury/testfiles/generator.h"
#include "jury/testfiles/testfile.h"
#include "tests/e2e/jurytools.h"
#include "tests/support/run.h"
#include "tests/support/sanitizers.h"
#include "tests/support/wrongsolutions.h"

namespace {

// The sets `prepare DIR --tests N --seed S [--crowd C]` for seeds 1 to
// seeds; a crowd of 0 is the default.
struct Sets {
    const char* name;
    uint64_t tests, seeds;
    int crowd;
};

#ifndef UNDER_SANITIZERS
const Sets everySets[] = {{"20 tests", 20, 50, 0}, {"20 tests, crowd 1000", 20, 50, 1000}, {"10 tests", 10, 20, 0}};
const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
#else // fifteen times slower, and slower still on several threads: the first seed only
const Sets everySets[] = {{"20 tests", 20, 1, 0}, {"20 tests, crowd 1000", 20, 1, 1000}, {"10 tests", 10, 1, 0}};
const unsigned threads = 1;
#endif

// Test i of a set, as prepare makes it: P·i/N pairs rounded up (P is 3000),
// seed S·1000003 + i, the shape of the mix.
std::string preparedTest(const Sets& sets, uint64_t seed, uint64_t i)
{
    GeneratorOptions options;
    if (sets.crowd > 0)
        options.crowd = sets.crowd;
    options.shape = mixedShape(i, sets.tests);
    const uint64_t pairs = (3000 * i + sets.tests - 1) / sets.tests;
    return generateTest(seed * 1000003 + i, static_cast<int>(pairs), options);
}

struct SetTest {
    std::vector<PerformerEvent> events;
    int64_t least;
};

std::vector<SetTest> setOf(const Sets& sets, uint64_t seed)
{
    std::vector<SetTest> set;
    for (uint64_t i = 1; i <= sets.tests; i++) {
        TestFile test = readTestFile(preparedTest(sets, seed, i));
        EXPECT_TRUE(test.faults.empty()) << sets.name << ", seed " << seed << ", test " << i;
        const Plan plan = solve(test.events);
        set.push_back({test.events, plan.left + plan.right});
    }
    return set;
}

// The right solutions, each of the kinds' greedies without its bound, and
// the one sweep without a fault: they pass every test.
std::vector<WrongSolution> rightSolutions()
{
    std::vector<WrongSolution> right;
    for (Search search : {Search::NearestFirst, Search::FarthestFirst}) {
        right.push_back(looksBack(maxEvents, search));
        right.push_back(keepsLatest(maxEvents, search));
    }
    right.push_back(foresees(maxEvents));
    right.push_back(approval("without a fault", {}));
    return right;
}

// How a set catches a solution: by the largest total above the least among
// its tests, or by a plan that fails (whatever the jury's total).
struct Catch {
    int64_t margin = 0;
    bool fails = false;

    bool caught() const { return fails || margin > 0; }
    void add(const Outcome& outcome)
    {
        margin = std::max(margin, outcome.above);
        fails = fails || outcome.fails;
    }
};

Catch catchOf(const std::vector<SetTest>& set, const WrongSolution& solution)
{
    Catch caught;
    for (const SetTest& test : set)
        caught.add(outcomeOf(test.events, planOf(solution, test.events), test.least));
    return caught;
}

// Runs job(0) to job(count - 1) on that many threads.
void inParallel(size_t count, const std::function<void(size_t)>& job)
{
    std::atomic<size_t> next{0};
    std::vector<std::thread> running;
    for (unsigned t = 0; t < threads; t++)
        running.emplace_back([&] {
            for (size_t i; (i = next++) < count;)
                job(i);
        });
    for (std::thread& thread : running)
        thread.join();
}

// "fails" when every set catches it by a plan that fails; otherwise the
// smallest margin of the sets that catch it only by their totals.
std::string smallestMargin(const std::vector<Catch>& catches)
{
    int64_t smallest = INT64_MAX;
    for (const Catch& c : catches)
        if (!c.fails)
            smallest = std::min(smallest, c.margin);
    return smallest == INT64_MAX ? "fails" : std::to_string(smallest);
}

TEST(TestSetTest, EverySetCatchesEveryMemberOfEveryKind)
{
    const std::vector<WrongSolution> wrong = everyWrongSolution(), right = rightSolutions();
    struct Job {
        const Sets* sets;
        uint64_t seed;
    };
    std::vector<Job> jobs;
    for (const Sets& sets : everySets)
        for (uint64_t seed = 1; seed <= sets.seeds; seed++)
            jobs.push_back({&sets, seed});
    std::vector<std::vector<Catch>> wrongCatches(jobs.size()), rightCatches(jobs.size());
    inParallel(jobs.size(), [&](size_t j) {
        const std::vector<SetTest> set = setOf(*jobs[j].sets, jobs[j].seed);
        for (const WrongSolution& solution : wrong)
            wrongCatches[j].push_back(catchOf(set, solution));
        for (const WrongSolution& solution : right)
            rightCatches[j].push_back(catchOf(set, solution));
    });

    std::map<std::pair<const Sets*, size_t>, std::vector<Catch>> bySets; // the catches of a solution over seeds
    for (size_t j = 0; j < jobs.size(); j++) {
        const std::string set = std::string(jobs[j].sets->name) + ", seed " + std::to_string(jobs[j].seed);
        for (size_t s = 0; s < wrong.size(); s++) {
            EXPECT_TRUE(wrongCatches[j][s].caught()) << wrong[s].name << " passes every test of " << set;
            bySets[{jobs[j].sets, s}].push_back(wrongCatches[j][s]);
        }
        for (size_t s = 0; s < right.size(); s++)
            EXPECT_FALSE(rightCatches[j][s].caught()) << right[s].name << " fails a test of " << set;
    }
    std::cout << "The smallest margin by which a set catches each wrong solution (its total above the least;\n"
                 "\"fails\": every set has a test its plan fails):\n"
              << std::left << std::setw(52) << "";
    for (const Sets& sets : everySets)
        std::cout << std::setw(24) << sets.name;
    std::cout << "\n";
    for (size_t s = 0; s < wrong.size(); s++) {
        std::cout << std::setw(52) << wrong[s].name;
        for (const Sets& sets : everySets)
            std::cout << std::setw(24) << smallestMargin(bySets[{&sets, s}]);
        std::cout << "\n";
    }
}

// The rows of a judge's table as test name → verdict text.
std::map<std::string, std::string> verdictsOf(const std::string& table)
{
    std::map<std::string, std::string> verdicts;
    size_t start = 0;
    for (size_t end; (end = table.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string row = table.substr(start, end - start);
        const size_t gap = row.find("  ");
        if (gap != std::string::npos && row.find(" tests: ") == std::string::npos)
            verdicts[row.substr(0, gap)] = row.substr(gap + 2);
    }
    return verdicts;
}

// One set, as prepare writes it and as the real judge and checker judge
// each solution's plans, agrees with the sets made and judged above.
TEST(TestSetTest, PrepareAndTheRealJudgeAgree)
{
    const Sets sets{"10 tests", 10, 1, 0};
    Scratch files;
    const std::string folder = files.path("set");
    ASSERT_EQ(prepare(folder, {"--tests", "10", "--seed", "1"}).exitCode, 0);
    const std::vector<SetTest> set = setOf(sets, 1);
    auto name = [](size_t i) { return (i < 9 ? "0" : "") + std::to_string(i + 1); };
    for (size_t i = 0; i < set.size(); i++)
        ASSERT_EQ(readFileIfAny(folder + "/" + name(i)), preparedTest(sets, 1, i + 1)) << name(i);
    std::vector<WrongSolution> solutions = everyWrongSolution(), right = rightSolutions();
    solutions.insert(solutions.end(), right.begin(), right.end());
    const std::string notOptimal = bytes("Не оптимально - "_cp);
    for (const WrongSolution& solution : solutions) {
        SCOPED_TRACE(solution.name);
        const std::string outputs = files.path("outputs");
        std::filesystem::create_directories(outputs);
        std::vector<Outcome> outcomes;
        for (size_t i = 0; i < set.size(); i++) {
            const Plan plan = planOf(solution, set[i].events);
            outcomes.push_back(outcomeOf(set[i].events, plan, set[i].least));
            files.write("outputs/" + name(i), planText(plan));
        }
        const std::map<std::string, std::string> verdicts = verdictsOf(runTool("judge", {folder, outputs}).out);
        ASSERT_EQ(verdicts.size(), set.size());
        for (size_t i = 0; i < set.size(); i++) {
            const std::string& verdict = verdicts.at(name(i));
            EXPECT_EQ(verdict == "ok", outcomes[i].ok()) << name(i) << ": " << verdict;
            EXPECT_EQ(verdict.find(notOptimal) != std::string::npos, outcomes[i].above > 0)
                << name(i) << ": " << verdict;
        }
    }
}

} // namespace
