// The adapters for ICPC-style judges: the output validator with the
// contestant's output on standard input, and the input validator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/jurytools.h"
#include "tests/support/reports.h"
#include "tests/support/run.h"

namespace {

struct AdapterCase {
    const char* example;
    int exitCode;
    std::string judgeMessage; // UTF-8
};

// The output validator of ICPC-style judges: the checker's verdicts as 42 and
// 43, and the verdict and comment in UTF-8 in the feedback folder.
TEST(IcpcValidatorTest, ExamplesEndInTheJudgesExitCodesWithTheirMessage)
{
    const AdapterCase cases[] = {
        {"ok", 42, "ok\n\n"},
        {"better", 42, "ok\nРешение лучше чем у жюри: 1 м/ф вместо 2\n"},
        {"shortage", 43, "WA Неверный ответ\nСправа недостаток м/ф в момент 2\n"},
        {"singer", 43, "WA Неверный ответ\nПоющий исполнитель вышел без м/ф\n"},
        {"too-many", 43, "WA Неверный ответ\nНе оптимально - 2 м/ф вместо 1\n"},
        {"format", 43, "PE Неверный формат вывода\nВместо \"1,\" ожидалось целое число\n"},
    };
    for (const AdapterCase& c : cases) {
        SCOPED_TRACE(c.example);
        Scratch feedback;
        const std::string dir = examples + "/" + c.example;
        RunResult run = runTool("icpc-validator", {dir + "/input.txt", dir + "/answer.txt", feedback.path(""), "extra"},
                                StandardInput::fromFile(dir + "/output.txt"));
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(readFileIfAny(feedback.path("judgemessage.txt")), c.judgeMessage);
        // The picture beside it, with the failing moment marked when there is one.
        std::string picture = readFileIfAny(feedback.path("plan.svg")).value_or("");
        EXPECT_EQ(picture.rfind("<?xml", 0), 0u);
        EXPECT_EQ(picture.find("failure-moment") != std::string::npos,
                  std::string(c.example) == "shortage" || std::string(c.example) == "singer");
    }
}

// The output may come through a pipe: the picture still reads it again.
TEST(IcpcValidatorTest, AnOutputThroughAPipe)
{
    Scratch feedback;
    const std::string dir = examples + "/shortage";
    const std::string output = readFileIfAny(dir + "/output.txt").value_or("");
    RunResult run = runTool("icpc-validator", {dir + "/input.txt", dir + "/answer.txt", feedback.path("")},
                            StandardInput::onPipe(output));
    EXPECT_EQ(run.exitCode, 43);
    EXPECT_EQ(readFileIfAny(feedback.path("judgemessage.txt")),
              "WA Неверный ответ\nСправа недостаток м/ф в момент 2\n");
    EXPECT_NE(readFileIfAny(feedback.path("plan.svg")).value_or("").find("failure-moment"), std::string::npos);
}

TEST(IcpcValidatorTest, AFailureOrARunTimeStopIsNeitherVerdict)
{
    Scratch files;
    const std::string input =
        files.write("in", "1 1\r\n+ 1001 " + bytes("Л Д"_cp) + "\r\n- 1001 " + bytes("Л"_cp) + "\r\n");
    const std::string output = files.write("out", "1 0\r\n1\r\n");
    const std::string answer = files.write("ans", "1\r\n");
    const struct {
        std::string input, answer, stderrText;
    } rows[] = {
        {input, answer, "icpc-validator: the check failed: Runtime error 201 at hasMicrophone[performer].\n"},
        {examples + "/ok/input.txt", files.path("none"),
         "icpc-validator: the check failed: Неожиданный конец файла, ожидалось целое число (" + files.path("none") +
             ")\n"},
    };
    for (const auto& row : rows) {
        RunResult run =
            runTool("icpc-validator", {row.input, row.answer, files.path("")}, StandardInput::fromFile(output));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, row.stderrText);
    }
}

TEST(IcpcValidatorTest, TheInputValidatorFlagAnswers42Or43)
{
    RunResult valid = runTool("validate", {"--icpc"}, StandardInput::fromFile(examples + "/ok/input.txt"));
    RunResult invalid = runTool("validate", {"--icpc"}, StandardInput::fromFile(examples + "/ok/output.txt"));
    EXPECT_EQ(valid.exitCode, 42);
    EXPECT_EQ(invalid.exitCode, 43);
    EXPECT_EQ(invalid.err.rfind("line 2, column 1: ", 0), 0u);
}

} // namespace
