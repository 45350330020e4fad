// The generator: the same bytes for the same seed, every test valid, its
// performers numbered 1 to N with N first, and each option and shape doing
// what it says.
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "checker/testdescription.h"
#include "jury/solving/solver.h"
#include "jury/testfiles/generator.h"
#include "jury/testfiles/testfile.h"
#include "tests/support/run.h"
#include "textutil/shorttext.h"

namespace {

const Shape everyShape[] = {Shape::Random,  Shape::Stair,      Shape::Nest,      Shape::LongStays,  Shape::ReEntries,
                            Shape::OneWing, Shape::AllSingers, Shape::NoSingers, Shape::LargeAnswer};

struct Facts {
    TestFile test;
    int mostOnStage = 0;
    size_t mostFirstAt = 0; // the event at which mostOnStage is first reached
    int singers = 0, leftEvents = 0;
    std::set<int> performers;
};

Facts factsOf(uint64_t seed, int pairs, const GeneratorOptions& options)
{
    Facts facts;
    facts.test = readTestFile(generateTest(seed, pairs, options));
    int onStage = 0;
    for (size_t i = 0; i < facts.test.events.size(); i++) {
        const PerformerEvent& e = facts.test.events[i];
        onStage += e.enters ? 1 : -1;
        if (onStage > facts.mostOnStage) {
            facts.mostOnStage = onStage;
            facts.mostFirstAt = i;
        }
        facts.singers += e.enters && e.sings;
        facts.leftEvents += e.fromLeft;
        facts.performers.insert(e.performer);
    }
    return facts;
}

GeneratorOptions shaped(Shape shape, int crowd = 10)
{
    GeneratorOptions options;
    options.shape = shape;
    options.crowd = crowd;
    return options;
}

// The shape of that name, as generate's --shape reads it.
GeneratorOptions named(const char* name, int crowd = 10)
{
    GeneratorOptions options;
    options.crowd = crowd;
    EXPECT_TRUE(readGeneratorOption("generate", "--shape", name, options)) << name;
    return options;
}

TEST(GeneratorTest, EveryShapeIsValidAndNumbersItsPerformersOneToN)
{
    for (Shape shape : everyShape)
        for (int crowd : {1, 4, 50, 1000})
            for (uint64_t seed : {uint64_t{0}, uint64_t{7}, UINT64_MAX}) {
                SCOPED_TRACE(testing::Message()
                             << "shape " << static_cast<int>(shape) << ", crowd " << crowd << ", seed " << seed);
                Facts facts = factsOf(seed, 3000, shaped(shape, crowd));
                ASSERT_TRUE(facts.test.faults.empty()) << describe(facts.test.faults[0]);
                EXPECT_EQ(facts.test.events.size(), 6000u);
                EXPECT_LE(facts.mostOnStage, crowd);
                ASSERT_EQ(static_cast<int>(facts.performers.size()), facts.test.firstNumber);
                EXPECT_EQ(*facts.performers.begin(), 1);
                EXPECT_EQ(*facts.performers.rbegin(), facts.test.firstNumber);
                EXPECT_EQ(generateTest(0, 0, shaped(shape, crowd)), "0 0\r\n");
            }
}

// The bytes of a small test, so that a change of the generator's numbers,
// seed or choices is seen here before it changes every prepared set.
TEST(GeneratorTest, TheSameSeedGivesTheSameBytes)
{
    const std::string L = bytes("Л"_cp), R = bytes("П"_cp), D = bytes("Д"_cp), N = bytes("Н"_cp);
    EXPECT_EQ(generateTest(0, 3, GeneratorOptions{}), "3 3\r\n+ 1 " + R + " " + D + "\r\n+ 3 " + L + " " + N +
                                                          "\r\n+ 2 " + L + " " + D + "\r\n- 2 " + R + "\r\n- 3 " + R +
                                                          "\r\n- 1 " + R + "\r\n");
    for (Shape shape : everyShape) {
        EXPECT_EQ(generateTest(42, 3000, shaped(shape)), generateTest(42, 3000, shaped(shape)));
        EXPECT_NE(generateTest(0, 100, shaped(shape)), generateTest(1, 100, shaped(shape)));
    }
}

TEST(GeneratorTest, TheCrowdIsReachedWheneverThePairsAllowIt)
{
    for (Shape shape : {Shape::Random, Shape::OneWing, Shape::AllSingers, Shape::NoSingers, Shape::LargeAnswer})
        for (int crowd : {1, 2, 10, 999, 1000})
            for (int pairs : {crowd - 1, crowd, 3000}) {
                SCOPED_TRACE(testing::Message()
                             << "shape " << static_cast<int>(shape) << ", crowd " << crowd << ", pairs " << pairs);
                Facts facts = factsOf(5, pairs, shaped(shape, crowd));
                EXPECT_EQ(facts.mostOnStage, std::min(crowd, pairs));
                // Climbed to by chance, not forced at the end by the entrances left.
                if (pairs == 3000) {
                    EXPECT_LT(facts.mostFirstAt, 3000u);
                }
            }
}

TEST(GeneratorTest, TheSharesOfSingersAndOfTheLeftWing)
{
    struct Row {
        double share;
        int low, high; // of 3000 entrances, or of 6000 events
    };
    for (const Row& row : {Row{0, 0, 0}, Row{0.25, 650, 850}, Row{1, 3000, 3000}}) {
        GeneratorOptions options;
        options.singers = row.share;
        Facts facts = factsOf(11, 3000, options);
        EXPECT_GE(facts.singers, row.low) << row.share;
        EXPECT_LE(facts.singers, row.high) << row.share;
        options = GeneratorOptions{};
        options.left = row.share;
        facts = factsOf(11, 3000, options);
        EXPECT_GE(facts.leftEvents, row.low * 2) << row.share;
        EXPECT_LE(facts.leftEvents, row.high * 2) << row.share;
    }
}

// What each shape is made of, seen from outside.
TEST(GeneratorTest, EachShapeHasItsForm)
{
    for (uint64_t seed = 1; seed <= 4; seed++) {
        SCOPED_TRACE(seed);
        const std::vector<PerformerEvent> stair = factsOf(seed, 3000, named("stair")).test.events;
        int turns = 0;
        for (size_t i = 0; i < stair.size(); i += 2) {
            // Each singer enters and leaves at once to the other wing.
            EXPECT_TRUE(stair[i].enters && stair[i].sings && !stair[i + 1].enters);
            EXPECT_EQ(stair[i].performer, stair[i + 1].performer);
            EXPECT_NE(stair[i].fromLeft, stair[i + 1].fromLeft);
            turns += i > 0 && stair[i].fromLeft != stair[i - 2].fromLeft;
        }
        EXPECT_GE(turns, 1);
        EXPECT_LE(turns, 3);

        // Whoever leaves is the latest to have entered of those on stage.
        std::vector<int> stack;
        for (const PerformerEvent& e : factsOf(seed, 3000, named("nest")).test.events) {
            if (e.enters) {
                stack.push_back(e.performer);
                continue;
            }
            ASSERT_EQ(stack.back(), e.performer);
            stack.pop_back();
        }
        EXPECT_EQ(factsOf(seed, 3000, named("nest")).mostOnStage, 10);

        const std::vector<PerformerEvent> longStays = factsOf(seed, 3000, named("long-stays")).test.events;
        size_t longest = 0;
        for (size_t i = 0; i < longStays.size(); i++)
            for (size_t j = i + 1; j < longStays.size() && longStays[i].enters; j++)
                if (longStays[j].performer == longStays[i].performer) {
                    longest = std::max(longest, j - i);
                    break;
                }
        EXPECT_GE(longest, 4800u);

        EXPECT_LE(factsOf(seed, 3000, named("re-entries")).performers.size(), 7u);
        int leftEvents = factsOf(seed, 3000, named("one-wing")).leftEvents;
        EXPECT_TRUE(leftEvents == 0 || leftEvents == 6000) << leftEvents;
        EXPECT_EQ(factsOf(seed, 3000, named("all-singers")).singers, 3000);
        EXPECT_EQ(factsOf(seed, 3000, named("no-singers")).singers, 0);
        Plan large = solve(factsOf(seed, 3000, named("large-answer")).test.events);
        EXPECT_GE(large.left + large.right, 2000);
    }
    std::set<int> wings;
    for (uint64_t seed = 1; seed <= 8; seed++)
        wings.insert(factsOf(seed, 10, named("one-wing")).leftEvents);
    EXPECT_EQ(wings, (std::set<int>{0, 20}));
}

// Which options each shape follows, as its table in the docs says: changing
// one changes the test exactly when the shape follows it.
TEST(GeneratorTest, EachShapeFollowsItsOptions)
{
    struct Row {
        const char* name;
        bool singers, crowd, left;
    };
    const Row rows[] = {
        {"random", true, true, true},       {"stair", false, false, false},    {"nest", false, true, false},
        {"long-stays", true, true, true},   {"re-entries", true, true, true},  {"one-wing", true, true, false},
        {"all-singers", false, true, true}, {"no-singers", false, true, true}, {"large-answer", false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GeneratorOptions base = named(row.name, 3);
        base.singers = base.left = 0.3;
        GeneratorOptions other = base;
        other.singers = 0.7;
        EXPECT_EQ(generateTest(9, 300, base) != generateTest(9, 300, other), row.singers) << "--singers";
        other = base;
        other.crowd = 10;
        EXPECT_EQ(generateTest(9, 300, base) != generateTest(9, 300, other), row.crowd) << "--crowd";
        other = base;
        other.left = 0.7;
        EXPECT_EQ(generateTest(9, 300, base) != generateTest(9, 300, other), row.left) << "--left";
    }
}

TEST(GeneratorTest, TheLargestTestsOfASetTakeEveryShapeInTurn)
{
    for (uint64_t count : {9u, 20u, 30u}) {
        std::set<Shape> largest;
        for (uint64_t i = count - 8; i <= count; i++)
            largest.insert(mixedShape(i, count));
        EXPECT_EQ(largest.size(), std::size(everyShape)) << count;
        EXPECT_EQ(mixedShape(count, count), Shape::Random);
        EXPECT_EQ(mixedShape(count - 1, count), Shape::Stair);
        EXPECT_EQ(mixedShape(count - 9, count), Shape::Random);
    }
}

} // namespace
