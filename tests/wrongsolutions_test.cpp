// The wrong solutions' greedies are right but for their bounds: with a
// bound that covers the whole test each finds the least total, on small
// tests of every shape with every crowd and share.
#include <gtest/gtest.h>

#include "jury/solving/solver.h"
#include "jury/testfiles/generator.h"
#include "jury/testfiles/testfile.h"
#include "tests/support/wrongsolutions.h"

namespace {

TEST(WrongSolutionsTest, WithABoundThatCoversTheTestEachKindIsRight)
{
    std::vector<WrongSolution> unbounded = {approval("without a fault", {}), capsTheTotal(maxEvents)};
    for (Search search : {Search::NearestFirst, Search::FarthestFirst}) {
        unbounded.push_back(looksBack(maxEvents, search));
        unbounded.push_back(keepsLatest(maxEvents, search));
    }
    for (int shape = 0; shape <= static_cast<int>(Shape::LargeAnswer); shape++)
        for (uint64_t seed = 1; seed <= 200; seed++) {
            SCOPED_TRACE(testing::Message() << "shape " << shape << ", seed " << seed);
            GeneratorOptions options;
            options.singers = static_cast<double>(seed % 5) / 4;
            options.crowd = 1 + static_cast<int>(seed % 12);
            options.left = static_cast<double>(seed % 3) / 2;
            options.shape = static_cast<Shape>(shape);
            const TestFile test =
                readTestFile(generateTest(seed, static_cast<int>(seed % 4 == 0 ? 400 : seed % 40), options));
            const Plan least = solve(test.events);
            for (const WrongSolution& solution : unbounded)
                EXPECT_TRUE(outcomeOf(test.events, planOf(solution, test.events), least.left + least.right).ok())
                    << solution.name;
        }
}

} // namespace
