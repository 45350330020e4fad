// generate's command line: the limits of each option, every shape its usage
// names, and prepare's --shape for a whole set.
#include <algorithm>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/jurytools.h"
#include "tests/support/run.h"

namespace {

TEST(GenerateTest, TheEdgesOfEachOptionAreTakenAndOneBeyondIsRefused)
{
    EXPECT_EQ(runTool("generate", {"0", "0"}).out, "0 0\r\n");
    // The seed is 2^64 - 1, the largest value an unsigned 64-bit integer holds.
    RunResult largest = runTool("generate", {"18446744073709551615", "3000", "--crowd", "1000", "--singers", "1",
                                             "--left", "0", "--shape", "large-answer"});
    EXPECT_EQ(largest.exitCode, 0);
    // One heading line and two events for each of the 3000 pairs: 1 + 2 * 3000 = 6001.
    EXPECT_EQ(std::count(largest.out.begin(), largest.out.end(), '\n'), 6001);
    // Shape names must match exactly: a capital letter or an empty name is refused like an unknown
    // one.
    const std::vector<std::string> refused[] = {
        {"--crowd", "0"}, {"--singers", "1.01"}, {"--shape", "zigzag"}, {"--shape", "Stair"}, {"--shape", ""}};
    for (const std::vector<std::string>& option : refused) {
        // The seed and the number of pairs are valid, so only the option can cause the refusal.
        RunResult run = runTool("generate", {"5", "5", option[0], option[1]});
        EXPECT_EQ(run.exitCode, 2) << option[1];
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "generate: " + option[0] + ": " + option[1] + " is not allowed; see generate --help\n");
    }
}

TEST(GenerateTest, EveryShapeTheUsageNamesMakesAValidTest)
{
    // The help names them as "one of random, stair, ... (default random)",
    // wrapped over several lines.
    std::string help = runTool("generate", {"--help"}).out;
    // The dot of an ECMAScript regex does not match a newline, so the pattern needs the help on
    // one line.
    std::replace(help.begin(), help.end(), '\n', ' ');
    std::smatch found;
    // The match keeps iterators into help, which must stay unchanged until the names are copied
    // out.
    ASSERT_TRUE(std::regex_search(help, found, std::regex("--shape NAME .*? one of ([a-z, -]*?) +\\(default")));
    // The bar added at the end closes the last name too: "random, stair" becomes "random|stair|",
    // and the loop takes one name up to each bar.
    std::string names = std::regex_replace(found[1].str(), std::regex(", +"), "|") + "|";
    Scratch files;
    std::set<std::string> tests; // one a name: no name is ignored or taken for another
    for (size_t end; (end = names.find('|')) != std::string::npos; names.erase(0, end + 1)) {
        const std::string shape = names.substr(0, end);
        RunResult test = runTool("generate", {"3", "200", "--shape", shape});
        ASSERT_EQ(test.exitCode, 0) << shape;
        EXPECT_EQ(runTool("validate", {files.write("test", test.out)}).exitCode, 0) << shape;
        tests.insert(test.out);
        if (shape == "random") {
            EXPECT_EQ(test.out, runTool("generate", {"3", "200"}).out);
        }
    }
    // Seed and size are the same for every shape, so two names giving one test would shrink the
    // set. A shape added to the help is tried without a change here, but this count must grow with
    // it.
    EXPECT_EQ(tests.size(), 9u);
}

TEST(GenerateTest, PrepareGivesEveryTestTheShapeNamed)
{
    Scratch files;
    const std::string set = files.path("set");
    // Every option at once; the stair follows none of the generator's others.
    const std::vector<std::string> generatorOptions = {"--pairs", "300",    "--singers", "0.2",     "--crowd",
                                                       "7",       "--left", "0.9",       "--shape", "stair"};
    std::vector<std::string> options = {"--tests", "2", "--seed", "4"};
    options.insert(options.end(), generatorOptions.begin(), generatorOptions.end());
    ASSERT_EQ(prepare(set, options).exitCode, 0);
    // Both rounds work on the folder the first call filled, hence --force.
    for (const char* more : {"--plans", "--package"}) {
        std::vector<std::string> all = options;
        all.push_back(more);
        if (std::string(more) == "--package")
            all.insert(all.end(), {"--name", "mics", "--samples", "1"});
        all.push_back("--force");
        ASSERT_EQ(prepare(set, all).exitCode, 0) << more;
    }
    // With one sample asked for, test 1 lies under sample and test 2 under secret.
    const std::string test[] = {set + "/mics/data/sample/01.in", set + "/mics/data/secret/02.in"};
    // Test i has the seed 4 * 1000003 + i and an i-th share of the 300 pairs: 4000013 with 150
    // pairs, then 4000014 with 300.
    for (int i = 1; i <= 2; i++)
        EXPECT_EQ(
            readFileIfAny(test[i - 1]),
            runTool("generate", {std::to_string(4 * 1000003 + i), std::to_string(150 * i), "--shape", "stair"}).out);
}

} // namespace
