// The wrong solutions' greedies are right but for their bounds: with a
// bound that covers the whole test each finds the least total, on small
// tests of every shape with every crowd and share.
#include <gtest/gtest.h>

#include "jury/solving/solver.h"
#include "jury/testfiles/generator.h"
#include "jury/testfiles/testfile.h"
#include "tests/support/run.h"
#include "tests/support/wrongsolutions.h"
#include "textutil/shorttext.h"

namespace {

const std::string L = bytes("Л"_cp), R = bytes("П"_cp), D = bytes("Д"_cp), N = bytes("Н"_cp);

// A test of lines "+ 1 Л Д", "- 1 П", ... written with L, R, D and N.
std::vector<PerformerEvent> eventsOf(const std::vector<std::string>& lines)
{
    std::string text = "9 " + std::to_string(lines.size() / 2) + "\r\n";
    for (const std::string& line : lines)
        text += line + "\r\n";
    const TestFile test = readTestFile(text);
    EXPECT_TRUE(test.faults.empty()) << describe(test.faults[0]);
    return test.events;
}

// Each kind's choice where it matters, as its plan.
TEST(WrongSolutionsTest, EachKindChoosesAsItSays)
{
    // Two singers take the left wing's microphones across; 3 and then 4
    // come back without one; 5 sings at the left, 1 event after 4 left and 3
    // after 3 did.
    const std::vector<PerformerEvent> two =
        eventsOf({"+ 1 " + L + " " + D, "- 1 " + R, "+ 2 " + L + " " + D, "- 2 " + R, "+ 3 " + R + " " + N, "- 3 " + L,
                  "+ 4 " + R + " " + N, "- 4 " + L, "+ 5 " + L + " " + D, "- 5 " + R});
    // 2 and later 4 come across while 3 empties the right wing for a
    // moment; 2 leaves last, but only 4 could have kept a microphone.
    const std::vector<PerformerEvent> blocked =
        eventsOf({"+ 1 " + L + " " + D, "- 1 " + R, "+ 2 " + R + " " + N, "+ 3 " + R + " " + D, "- 3 " + R,
                  "+ 4 " + R + " " + N, "- 4 " + L, "- 2 " + L, "+ 5 " + L + " " + D, "- 5 " + R});
    struct Row {
        const std::vector<PerformerEvent>& events;
        WrongSolution solution;
        const char* plan;
    };
    const Row rows[] = {
        {two, looksBack(3, Search::NearestFirst), "2 0\r\n1 1 0 1 1\r\n"},
        {two, looksBack(3, Search::FarthestFirst), "2 0\r\n1 1 1 0 1\r\n"},
        {two, looksBack(2, Search::FarthestFirst), "2 0\r\n1 1 0 1 1\r\n"},
        {two, looksBack(0, Search::NearestFirst), "3 0\r\n1 1 0 0 1\r\n"},
        {two, keepsLatest(2, Search::FarthestFirst), "2 0\r\n1 1 1 0 1\r\n"},
        {two, keepsLatest(1, Search::FarthestFirst), "2 0\r\n1 1 0 1 1\r\n"},
        {two, wrongKind(WrongKind::NeverCarries), "3 0\r\n1 1 0 0 1\r\n"},
        {blocked, looksBack(maxEvents, Search::NearestFirst), "1 0\r\n1 0 1 1 1\r\n"},
        {blocked, wrongKind(WrongKind::OneWingAtATime), "1 1\r\n1 1 1 0 1\r\n"},
        {blocked, wrongKind(WrongKind::AlwaysCarries), "1 1\r\n1 1 1 1 1\r\n"},
        {blocked, looksBack(2, Search::NearestFirst), "1 0\r\n1 0 1 1 1\r\n"}, // 4 left 2 events before
        {blocked, foresees(3), "1 0\r\n1 0 1 1 1\r\n"},                        // and entered 3 before
        {blocked, foresees(2), "2 0\r\n1 0 1 0 1\r\n"},
        {blocked, foreseesAtEntrance(6), "1 0\r\n1 0 1 1 1\r\n"}, // 2 sees the need, but his wing cannot spare one
        {blocked, foreseesAtEntrance(3), "1 0\r\n1 0 1 1 1\r\n"},
        {blocked, foreseesAtEntrance(2), "2 0\r\n1 0 1 0 1\r\n"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(planText(planOf(row.solution, row.events)), row.plan) << row.solution.name;
}

TEST(WrongSolutionsTest, WithABoundThatCoversTheTestEachKindIsRight)
{
    std::vector<WrongSolution> unbounded = {approval("without a fault", {}), capsTheTotal(maxEvents),
                                            foresees(maxEvents)};
    for (Search search : {Search::NearestFirst, Search::FarthestFirst}) {
        unbounded.push_back(looksBack(maxEvents, search));
        unbounded.push_back(keepsLatest(maxEvents, search));
    }
    for (int shape = 0; shape <= static_cast<int>(Shape::LargeAnswer); shape++)
        for (uint64_t seed = 1; seed <= 120; seed++) {
            SCOPED_TRACE(testing::Message() << "shape " << shape << ", seed " << seed);
            GeneratorOptions options;
            options.singers = static_cast<double>(seed % 5) / 4;
            options.crowd = 1 + static_cast<int>(seed % 12);
            options.left = static_cast<double>(seed % 3) / 2;
            options.shape = static_cast<Shape>(shape);
            const TestFile test =
                readTestFile(generateTest(seed, static_cast<int>(seed % 4 == 0 ? 300 : seed % 40), options));
            const Plan least = solve(test.events);
            for (const WrongSolution& solution : unbounded)
                EXPECT_TRUE(outcomeOf(test.events, planOf(solution, test.events), least.left + least.right).ok())
                    << solution.name;
        }
}

} // namespace
