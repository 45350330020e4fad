// prepare: a whole test set, validated and solved, the same bytes for the
// same arguments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/jurytools.h"
#include "tests/support/reports.h"
#include "tests/support/run.h"

namespace {

TEST(PrepareTest, WritesValidatedTestsWithTheirAnswersAndPlans)
{
    Scratch files;
    const std::string set = files.path("set");
    ASSERT_EQ(prepare(set, {"--tests", "3", "--seed", "5", "--plans", "--crowd", "20", "--pairs", "10"}).exitCode, 0);
    for (const char* name : {"01", "02", "03"}) {
        SCOPED_TRACE(name);
        const std::string test = set + "/" + name;
        EXPECT_EQ(runProgram(tools + "/validate", {"validate", test}).exitCode, 0);
        // The reference plan passes with the answer: the answer is the solver's total.
        RunResult check = runProgram(checker, {"checker", test, test + ".plan", test + ".a"});
        EXPECT_EQ(check.exitCode, 0);
        EXPECT_EQ(check.out, okReport());
        EXPECT_EQ(readFileIfAny(test + ".a"), runProgram(tools + "/solve", {"solve", test}).out);
    }
    // Test i of N is generate's test of seed S·1000003 + i with P·i/N pairs
    // rounded up: the set grows to the largest test.
    const std::pair<const char*, const char*> derived[] = {{"01", "4"}, {"02", "7"}, {"03", "10"}};
    for (int i = 0; i < 3; i++) {
        RunResult generated = runProgram(
            tools + "/generate", {"generate", std::to_string(5 * 1000003 + i + 1), derived[i].second, "--crowd", "20"});
        EXPECT_EQ(readFileIfAny(set + "/" + derived[i].first), generated.out) << derived[i].first;
    }
    EXPECT_FALSE(readFileIfAny(set + "/04").has_value());

    // The same arguments, the same bytes; another seed, other tests.
    const std::string again = files.path("again"), other = files.path("other");
    ASSERT_EQ(prepare(again, {"--tests", "3", "--seed", "5", "--plans", "--crowd", "20", "--pairs", "10"}).exitCode, 0);
    ASSERT_EQ(prepare(other, {"--tests", "3", "--seed", "6", "--crowd", "20", "--pairs", "10"}).exitCode, 0);
    for (const char* name : {"01", "01.a", "01.plan", "03", "03.a"})
        EXPECT_EQ(readFileIfAny(set + "/" + name), readFileIfAny(again + "/" + name)) << name;
    EXPECT_NE(readFileIfAny(set + "/03"), readFileIfAny(other + "/03"));
    EXPECT_FALSE(readFileIfAny(other + "/01.plan").has_value());
}

} // namespace
