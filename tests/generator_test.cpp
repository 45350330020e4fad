// The generator: the same test for the same seed, and every test valid.
#include <gtest/gtest.h>

#include "jury/solving/solver.h"
#include "jury/testfiles/generator.h"
#include "jury/testfiles/testfile.h"
#include "tests/support/run.h"
#include "textutil/shorttext.h"

namespace {

// The wing and song letters in code page 866.
const std::string L = bytes("Л"_cp), R = bytes("П"_cp), D = bytes("Д"_cp), N = bytes("Н"_cp);

TEST(GeneratorTest, TheSameSeedGivesTheSameTestAndEveryTestIsValid)
{
    GeneratorOptions options;
    EXPECT_EQ(generateTest(42, 3000, options), generateTest(42, 3000, options));
    EXPECT_NE(generateTest(42, 100, options), generateTest(43, 100, options));
    for (int crowd : {1, 50, 1000}) {
        options.crowd = crowd;
        TestFile test = readTestFile(generateTest(7, 3000, options));
        EXPECT_TRUE(test.faults.empty()) << (test.faults.empty() ? "" : describe(test.faults[0]));
        EXPECT_EQ(test.events.size(), 6000u);
    }
}

} // namespace
