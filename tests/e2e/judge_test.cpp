// judge: the real checker run over a prepared set, a row a test and a
// summary.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/jurytools.h"
#include "tests/support/reports.h"
#include "tests/support/run.h"

namespace {

// Outputs of every kind over a prepared set: one row a test with the
// checker's verdict and comment, then the summary; exit 1 unless all are ok.
TEST(JudgeTest, ARowForEveryTestAndASummary)
{
    Scratch files;
    const std::string set = files.path("set"), outputs = files.path("outputs");
    ASSERT_EQ(prepare(set, {"--tests", "10", "--seed", "1", "--plans", "--pairs", "40"}).exitCode, 0);
    ASSERT_EQ(prepare(outputs, {"--tests", "10", "--seed", "1", "--plans", "--pairs", "40"}).exitCode, 0);
    for (int i = 1; i <= 10; i++) {
        std::string name = (i < 10 ? "0" : "") + std::to_string(i);
        rename((outputs + "/" + name + ".plan").c_str(), (outputs + "/" + name).c_str());
    }
    RunResult allOk = runProgram(tools + "/judge", {"judge", set, outputs});
    EXPECT_EQ(allOk.exitCode, 0);
    EXPECT_EQ(allOk.out.substr(allOk.out.rfind("\n10 ")), "\n10 tests: 10 ok\n");

    files.write("outputs/02", "100 100\r\n");
    files.write("outputs/03", "0 0 x\r\n");
    remove((outputs + "/04").c_str());
    files.write("set/11", "1 1\r\n+ 1001 " + bytes("Л Д"_cp) + "\r\n- 1001 " + bytes("Л"_cp) + "\r\n");
    files.write("set/11.a", "1\r\n");
    files.write("outputs/11", "1 0\r\n1\r\n");
    files.write("set/12", "no answer beside it");
    // Numbers in order, not letters: 100 after 11.
    files.write("set/100", readFileIfAny(set + "/01").value_or(""));
    files.write("set/100.a", readFileIfAny(set + "/01.a").value_or(""));
    files.write("outputs/100", readFileIfAny(outputs + "/01").value_or(""));
    RunResult run = runProgram(tools + "/judge", {"judge", set, outputs, "--checker", checker});
    EXPECT_EQ(run.exitCode, 1);
    const std::string lines[] = {
        "01  ok\n",
        "02  wrong answer  " + bytes("Не оптимально - 200 м/ф вместо "_cp),
        "03  presentation error  " + bytes("Вместо \"x\" ожидалось целое число"_cp) + "\n",
        "04  presentation error  " + bytes("Отсутствует файл "_cp) + outputs + "/04\n",
        "05  ok\n",
        "10  ok\n11  run-time stop  Runtime error 201 at hasMicrophone[performer].\n100  ok\n",
        "12 tests: 8 ok, 1 wrong answer, 2 presentation error, 1 run-time stop\n",
    };
    size_t at = 0;
    for (const std::string& line : lines) {
        size_t found = run.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\nin\n" << run.out;
        at = found + line.size();
    }
    EXPECT_EQ(at, run.out.size());
}

// On a terminal the comments are UTF-8, as a person reads them.
TEST(JudgeTest, CommentsInUtf8OnATerminal)
{
    Scratch files;
    const std::string set = files.path("set");
    ASSERT_EQ(prepare(set, {"--tests", "1", "--seed", "1", "--pairs", "5"}).exitCode, 0);
    RunResult run = runOnTerminal(tools + "/judge", {"judge", set, files.path("outputs")}, {"LANG=C.UTF-8"});
    EXPECT_NE(run.out.find("01  presentation error  Отсутствует файл " + files.path("outputs") + "/01"),
              std::string::npos)
        << run.out;
}

} // namespace
