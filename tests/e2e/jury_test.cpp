// The jury's tools end to end: every generated test is valid, and the
// solver's plan passes the checker with the solver's total, which is the
// smallest: one microphone less and the same plan is refused.
#include <gtest/gtest.h>

#include "tests/e2e/run.h"

namespace {

const std::string checker = CHECKER_BINARY;
const std::string tools = JURY_DIR;

TEST(JuryToolsTest, GeneratedTestsAreValidAndTheirSolutionsPassOnlyWithTheTrueMinimum)
{
    Scratch files;
    const std::string input = files.path("input.txt"), plan = files.path("plan.txt");
    for (int seed = 1; seed <= 300; seed++) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        int pairs = seed % 10 == 0 ? 3000 : seed * 7 % 400;
        std::vector<std::string> generate = {"generate",
                                             std::to_string(seed),
                                             std::to_string(pairs),
                                             "--crowd",
                                             std::to_string(1 + seed % 40),
                                             "--singers",
                                             std::to_string(seed % 11 / 10.0),
                                             "--left",
                                             std::to_string(seed % 3 / 2.0)};
        RunResult test = runProgram(tools + "/generate", generate);
        ASSERT_EQ(test.exitCode, 0);
        files.write("input.txt", test.out);
        ASSERT_EQ(runProgram(tools + "/validate", {"validate", input}).exitCode, 0);

        RunResult solved = runProgram(tools + "/solve", {"solve", input, plan});
        ASSERT_EQ(solved.exitCode, 0);
        ASSERT_GE(solved.out.size(), 3u);
        long long total = std::stoll(solved.out);
        std::string answer = files.write("answer.txt", solved.out);
        RunResult ok = runProgram(checker, {"checker", input, plan, answer});
        EXPECT_EQ(ok.exitCode, 0);
        EXPECT_EQ(ok.out, "ok  \r\n");

        files.write("answer.txt", std::to_string(total - 1) + "\r\n");
        RunResult refused = runProgram(checker, {"checker", input, plan, answer});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.out.find(bytes("Не оптимально - "_cp)), std::string::npos);
    }
}

TEST(JuryToolsTest, TheValidatorNamesTheLineOnStandardError)
{
    Scratch files;
    std::string input = files.write("input.txt", "1 1\n+ 1 \xD0\x9B \xD0\x94\n- 1 \xD0\x9B\n");
    std::string command = tools + "/validate " + input + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string shown;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        shown += buffer;
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 1);
    EXPECT_EQ(shown.substr(0, shown.find('\n') + 1),
              "line 2, column 5: expected \"Л\" or \"П\", found UTF-8 \"Л\": the file must be in code page 866\n");
}

} // namespace
