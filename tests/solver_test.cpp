// The solver against a brute force over every plan on small tests, and
// against the minimum flow it replaced on large ones of every shape.
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "checker/testdescription.h"
#include "jury/solving/solver.h"
#include "jury/testfiles/generator.h"
#include "jury/testfiles/testfile.h"
#include "tests/flow_reference.h"
#include "tests/support/run.h"
#include "textutil/shorttext.h"

namespace {

// The wing and song letters in code page 866.
const std::string L = bytes("Л"_cp), R = bytes("П"_cp), D = bytes("Д"_cp), N = bytes("Н"_cp);

// The smallest starting total over every choice of the non-singers: for a
// fixed choice each wing needs as many microphones as its deepest deficit.
int64_t bruteForce(const std::vector<PerformerEvent>& events)
{
    std::vector<size_t> optional;
    for (size_t i = 0; i < events.size(); i++)
        if (events[i].enters && !events[i].sings)
            optional.push_back(i);
    int64_t best = INT64_MAX;
    for (uint32_t mask = 0; mask < (1u << optional.size()); mask++) {
        std::vector<bool> takes(events.size(), false), holds(1001, false);
        for (size_t i = 0; i < events.size(); i++)
            takes[i] = events[i].enters && events[i].sings;
        for (size_t bit = 0; bit < optional.size(); bit++)
            takes[optional[bit]] = (mask >> bit) & 1;
        int64_t wing[2] = {0, 0}, lowest[2] = {0, 0};
        for (size_t i = 0; i < events.size(); i++) {
            const PerformerEvent& e = events[i];
            int side = e.fromLeft ? 0 : 1;
            if (e.enters) {
                holds[static_cast<size_t>(e.performer)] = takes[i];
                wing[side] -= takes[i] ? 1 : 0;
                lowest[side] = std::min(lowest[side], wing[side]);
            } else if (holds[static_cast<size_t>(e.performer)]) {
                wing[side]++;
            }
        }
        best = std::min(best, -lowest[0] - lowest[1]);
    }
    return best;
}

// Replays a plan as the checker does; false at a shortage or a singer
// without a microphone.
bool passes(const std::vector<PerformerEvent>& events, const Plan& plan)
{
    int64_t wing[2] = {plan.left, plan.right};
    std::vector<bool> holds(1001, false);
    size_t entrance = 0;
    for (const PerformerEvent& e : events) {
        int side = e.fromLeft ? 0 : 1;
        if (e.enters) {
            int pick = plan.picks.at(entrance++);
            if (e.sings && pick == 0)
                return false;
            holds[static_cast<size_t>(e.performer)] = pick == 1;
            wing[side] -= pick;
            if (wing[0] < 0 || wing[1] < 0)
                return false;
        } else if (holds[static_cast<size_t>(e.performer)]) {
            wing[side]++;
        }
    }
    return entrance == plan.picks.size();
}

const Shape everyShape[] = {Shape::Random,  Shape::Stair,      Shape::Nest,      Shape::LongStays,  Shape::ReEntries,
                            Shape::OneWing, Shape::AllSingers, Shape::NoSingers, Shape::LargeAnswer};

TEST(SolverTest, EqualsABruteForceOnSmallTests)
{
    for (Shape shape : everyShape)
        for (uint64_t seed = 1; seed <= 120; seed++) {
            SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(shape) << ", seed " << seed);
            GeneratorOptions options;
            options.singers = static_cast<double>(seed % 5) / 4;
            options.crowd = 1 + static_cast<int>(seed % 6);
            options.left = static_cast<double>(seed % 3) / 2;
            options.shape = shape;
            TestFile test = readTestFile(generateTest(seed, static_cast<int>(seed % 15), options));
            ASSERT_TRUE(test.faults.empty());
            Plan plan = solve(test.events);
            EXPECT_EQ(plan.left + plan.right, bruteForce(test.events));
            EXPECT_TRUE(passes(test.events, plan));
        }
}

// Up to 3000 pairs, where a sweep that decides a carry too early or by the
// wrong carrier falls behind.
TEST(SolverTest, EqualsTheMinimumFlowOnLargeTestsOfEveryShape)
{
    for (Shape shape : everyShape)
        for (uint64_t seed = 1; seed <= 24; seed++) {
            SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(shape) << ", seed " << seed);
            GeneratorOptions options;
            options.crowd = std::vector<int>{1, 4, 10, 50, 1000}[seed % 5];
            options.singers = static_cast<double>(seed % 4) / 3;
            options.shape = shape;
            TestFile test = readTestFile(generateTest(seed, static_cast<int>(seed * 997 % 3000 + 1), options));
            ASSERT_TRUE(test.faults.empty());
            Plan plan = solve(test.events);
            EXPECT_EQ(plan.left + plan.right, minimumFlowTotal(test.events));
            EXPECT_TRUE(passes(test.events, plan));
        }
}

TEST(SolverTest, ANonSingerCarriesAMicrophoneToTheOtherWing)
{
    // 2 enters and leaves to the left while 1 sings; 3 then sings at the left.
    TestFile test = readTestFile("3 3\r\n+ 1 " + R + " " + D + "\r\n+ 2 " + R + " " + N + "\r\n- 1 " + R + "\r\n- 2 " +
                                 L + "\r\n+ 3 " + L + " " + D + "\r\n- 3 " + L + "\r\n");
    ASSERT_TRUE(test.faults.empty());
    Plan plan = solve(test.events);
    EXPECT_EQ(plan.left + plan.right, 2);
    EXPECT_TRUE(passes(test.events, plan));
}

} // namespace
