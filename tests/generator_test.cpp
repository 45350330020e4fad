// The generator: the same bytes for the same seed, every test valid, its
// performers numbered 1 to N with N first, and each option and shape doing
// what it says.
#include <algorithm>
#include <cstdint>
#include <functional>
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
#include "tests/support/wrongsolutions.h"
#include "textutil/shorttext.h"

namespace {

// The sweeps below take their shapes from this list, and its size is the count that mixedShape
// must deal out, so a shape missing here goes unseen by both.
const Shape everyShape[] = {Shape::Random,  Shape::Stair,      Shape::Nest,      Shape::LongStays,  Shape::ReEntries,
                            Shape::OneWing, Shape::AllSingers, Shape::NoSingers, Shape::LargeAnswer};

struct Facts {
    TestFile test;
    int mostOnStage = 0;
    size_t mostFirstAt = 0; // the event at which mostOnStage is first reached
    int singers = 0, leftEvents = 0;
    std::set<int> performers;
};

// Reads the generated text back with readTestFile, so the facts come from what a reader of the
// file gets, and gathers them in one pass. Faults stay in test.faults for the caller to look at.
Facts factsOf(uint64_t seed, int pairs, const GeneratorOptions& options)
{
    Facts facts;
    facts.test = readTestFile(generateTest(seed, pairs, options));
    int onStage = 0;
    for (size_t i = 0; i < facts.test.events.size(); i++) {
        const PerformerEvent& e = facts.test.events[i];
        onStage += e.enters ? 1 : -1;
        // Strictly greater keeps the first time: counts of 1, 2, 1, 2 leave mostFirstAt at event
        // 1.
        if (onStage > facts.mostOnStage) {
            facts.mostOnStage = onStage;
            facts.mostFirstAt = i;
        }
        // Counted at entrances alone, so 3000 pairs give at most 3000 singers, and a singer who
        // comes back counts again; leftEvents takes exits too and can reach 6000.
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
    // ASSERT_TRUE would not compile in a function that returns a value, so after a name that is
    // not read the test fails but goes on with options as they are.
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
                // The message is built only when the check fails, so faults[0] exists whenever it
                // is read.
                ASSERT_TRUE(facts.test.faults.empty()) << describe(facts.test.faults[0]);
                EXPECT_EQ(facts.test.events.size(), 6000u);
                EXPECT_LE(facts.mostOnStage, crowd);
                // N distinct numbers with 1 the least and N the greatest leave no gap, so these
                // three checks together prove the numbering.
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
    // Performers 1, 3 and 2 enter, then 2, 3 and 1 leave. Only entrances carry a song letter, and
    // an exit may use the other wing: 3 comes from L and leaves to R.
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
    // Stair and re-entries could not pass here: the one has a single performer on stage at a time,
    // the other too few performers for a crowd of 1000.
    for (Shape shape : {Shape::Random, Shape::OneWing, Shape::AllSingers, Shape::NoSingers, Shape::LargeAnswer})
        for (int crowd : {1, 2, 10, 999, 1000})
            for (int pairs : {crowd - 1, crowd, 3000}) {
                SCOPED_TRACE(testing::Message()
                             << "shape " << static_cast<int>(shape) << ", crowd " << crowd << ", pairs " << pairs);
                Facts facts = factsOf(5, pairs, shaped(shape, crowd));
                // With fewer pairs than the crowd everyone must be on stage at once: for crowd
                // 1000 and 999 pairs all entrances come before the first exit. For crowd 1 and no
                // pairs the peak is 0.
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
    // Shares of 0 and 1 must hold exactly; 0.25 of 3000 is 750, with 100 either way left for
    // chance. The seed is fixed, so the result does not vary between runs.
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
        // Each performer leaves at once to the other wing; the least total is
        // the largest round of singers at one wing, and non-singers cross
        // both ways.
        const std::vector<PerformerEvent> stair = factsOf(seed, 3000, named("stair")).test.events;
        int64_t largestRound = 0, round = 0;
        std::set<bool> crossedTo;
        for (size_t i = 0; i < stair.size(); i += 2) {
            EXPECT_TRUE(stair[i].enters && !stair[i + 1].enters);
            EXPECT_EQ(stair[i].performer, stair[i + 1].performer);
            EXPECT_NE(stair[i].fromLeft, stair[i + 1].fromLeft);
            round = stair[i].sings
                        ? (i > 0 && stair[i - 2].sings && stair[i - 2].fromLeft == stair[i].fromLeft ? round : 0) + 1
                        : 0;
            largestRound = std::max(largestRound, round);
            if (!stair[i].sings)
                crossedTo.insert(stair[i + 1].fromLeft);
        }
        const Plan least = solve(stair);
        EXPECT_EQ(least.left + least.right, largestRound);
        EXPECT_EQ(crossedTo.size(), 2u);

        // Whoever leaves is the latest to have entered of those on stage, and
        // the nests are as deep as the crowd once the pairs exceed it by the
        // first pokes and the first nest's emptying and pokes, at most 97.
        for (int crowd : {4, 10, 1000})
            EXPECT_EQ(factsOf(seed, crowd + 97, named("nest", crowd)).mostOnStage, crowd) << crowd;
        for (int crowd : {10, 1000}) {
            std::vector<int> stack;
            const Facts nest = factsOf(seed, 3000, named("nest", crowd));
            for (const PerformerEvent& e : nest.test.events) {
                if (e.enters) {
                    stack.push_back(e.performer);
                    continue;
                }
                ASSERT_EQ(stack.back(), e.performer);
                stack.pop_back();
            }
            EXPECT_EQ(nest.mostOnStage, crowd);
        }

        // The stayers enter first and leave last.
        const std::vector<PerformerEvent> longStays = factsOf(seed, 3000, named("long-stays")).test.events;
        size_t longest = 0;
        for (size_t i = 0; i < longStays.size(); i++)
            for (size_t j = i + 1; j < longStays.size() && longStays[i].enters; j++)
                if (longStays[j].performer == longStays[i].performer) {
                    longest = std::max(longest, j - i);
                    break;
                }
        EXPECT_GE(longest, 5900u);

        EXPECT_LE(factsOf(seed, 3000, named("re-entries")).performers.size(), 7u);
        int leftEvents = factsOf(seed, 3000, named("one-wing")).leftEvents;
        EXPECT_TRUE(leftEvents == 0 || leftEvents == 6000) << leftEvents;
        EXPECT_EQ(factsOf(seed, 3000, named("all-singers")).singers, 3000);
        EXPECT_EQ(factsOf(seed, 3000, named("no-singers")).singers, 0);
        Plan large = solve(factsOf(seed, 3000, named("large-answer")).test.events);
        EXPECT_GE(large.left + large.right, 1500);
    }
    std::set<int> wings;
    for (uint64_t seed = 1; seed <= 8; seed++)
        wings.insert(factsOf(seed, 10, named("one-wing")).leftEvents);
    EXPECT_EQ(wings, (std::set<int>{0, 20}));
}

// The least bound at which a member of the kind finds the least total of
// the test: every member below it fails the test.
int64_t reachOf(const std::vector<PerformerEvent>& sequence, const std::function<WrongSolution(int64_t)>& member)
{
    const Plan plan = solve(sequence);
    auto passes = [&](int64_t bound) {
        return outcomeOf(sequence, planOf(member(bound), sequence), plan.left + plan.right).ok();
    };
    int64_t fails = 0, passing = maxEvents;
    EXPECT_TRUE(passes(passing));
    while (passing - fails > 1) {
        const int64_t middle = (fails + passing) / 2;
        (passes(middle) ? passing : fails) = middle;
    }
    return passing;
}

// How far back the long-range shapes make a solution search, as their
// comments say: in events for a search bounded in events (the stair in each
// wing on its own), in candidates for a list of the latest ones, exactly
// where a shape is built to a count.
TEST(GeneratorTest, TheLongRangeShapesReachAsFarAsTheySay)
{
    for (uint64_t seed = 1; seed <= 2; seed++) {
        SCOPED_TRACE(seed);
        for (Search search : {Search::NearestFirst, Search::FarthestFirst}) {
            const std::vector<PerformerEvent> stair = factsOf(seed, 2700, named("stair")).test.events;
            for (int wing : {0, 1})
                EXPECT_GT(reachOf(stair, [&](int64_t w) { return looksBackInto(wing, w, search); }), 2300) << wing;
            const std::vector<PerformerEvent> longStays = factsOf(seed, 2100, named("long-stays")).test.events;
            EXPECT_GT(reachOf(longStays, [&](int64_t w) { return looksBack(w, search); }), 4000);
            for (int crowd : {10, 1000}) {
                const std::vector<PerformerEvent> nest = factsOf(seed, 3000, named("nest", crowd)).test.events;
                EXPECT_EQ(reachOf(nest, [&](int64_t k) { return keepsLatest(k, search); }), crowd);
            }
            const std::vector<PerformerEvent> large = factsOf(seed, 1800, named("large-answer")).test.events;
            EXPECT_EQ(reachOf(large, [&](int64_t k) { return keepsLatest(k, search); }), 1800 / 6);
        }
        const std::vector<PerformerEvent> longStays = factsOf(seed, 2100, named("long-stays")).test.events;
        EXPECT_GT(reachOf(longStays, [](int64_t h) { return foresees(h); }), 4000);
    }
}

// Which options each shape follows, as its table in the docs says: changing
// one changes the test exactly when the shape follows it.
TEST(GeneratorTest, EachShapeFollowsItsOptions)
{
    struct Row {
        const char* name;
        bool singers, crowd, left;
        int crowd1, crowd2; // asked for, and another: long-stays takes a share of it as stayers
    };
    const Row rows[] = {
        {"random", true, true, true, 3, 10},         {"stair", false, false, false, 3, 10},
        {"nest", false, true, false, 3, 10},         {"long-stays", true, true, true, 20, 40},
        {"re-entries", true, true, true, 3, 10},     {"one-wing", true, true, false, 3, 10},
        {"all-singers", false, true, true, 3, 10},   {"no-singers", false, true, true, 3, 10},
        {"large-answer", false, true, false, 3, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GeneratorOptions base = named(row.name, row.crowd1);
        base.singers = base.left = 0.3;
        GeneratorOptions other = base;
        other.singers = 0.7;
        EXPECT_EQ(generateTest(9, 300, base) != generateTest(9, 300, other), row.singers) << "--singers";
        other = base;
        other.crowd = row.crowd2;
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
        // Nine indexes ending at count, 1 to 9 when count is 9; nine different shapes among them
        // mean that none repeats.
        for (uint64_t i = count - 8; i <= count; i++)
            largest.insert(mixedShape(i, count));
        EXPECT_EQ(largest.size(), std::size(everyShape)) << count;
        EXPECT_EQ(mixedShape(count, count), Shape::Random);
        EXPECT_EQ(mixedShape(count - 1, count), Shape::Stair);
        // Counted back from the largest test, 0 is Random, 1 is Stair and 9 is Random again, so
        // the turn is nine long.
        EXPECT_EQ(mixedShape(count - 9, count), Shape::Random);
    }
}

} // namespace
