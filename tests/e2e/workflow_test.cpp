// The jury's workflow end to end: a prepared test set, a run of outputs over
// it with the real checker, and the adapters for ICPC-style judges.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/reports.h"
#include "tests/support/run.h"

namespace {

const std::string checker = CHECKER_BINARY;
const std::string tools = JURY_DIR;
const std::string examples = EXAMPLES_DIR;

// The redirection is returned as a function for the caller to run later. It captures the path by
// value because callers pass temporaries such as dir + "/output.txt", which are gone by the time
// it runs.
std::function<void()> stdinFrom(const std::string& path)
{
    return [path] { dup2(open(path.c_str(), O_RDONLY), STDIN_FILENO); };
}

// O_TRUNC lets tests reuse one path for several runs: each run starts the file empty, so what is
// read back belongs to the latest run alone.
std::function<void()> stderrTo(const std::string& path)
{
    return [path] { dup2(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO); };
}

// The first element stands for argv[0], so the tool sees the folder as its first real argument and
// the options after it.
RunResult prepare(const std::string& folder, std::vector<std::string> options)
{
    std::vector<std::string> argv = {"prepare", folder};
    argv.insert(argv.end(), options.begin(), options.end());
    return runProgram(tools + "/prepare", argv);
}

TEST(PrepareTest, WritesValidatedTestsWithTheirAnswersAndPlans)
{
    Scratch files;
    const std::string set = files.path("set");
    // A fatal assertion, since everything below reads the files this call makes.
    ASSERT_EQ(prepare(set, {"--tests", "3", "--seed", "5", "--plans", "--crowd", "20", "--pairs", "10"}).exitCode, 0);
    for (const char* name : {"01", "02", "03"}) {
        SCOPED_TRACE(name);
        const std::string test = set + "/" + name;
        EXPECT_EQ(runProgram(tools + "/validate", {"validate", test}).exitCode, 0);
        // The reference plan passes with the answer: the answer is the solver's total.
        RunResult check = runProgram(checker, {"checker", test, test + ".plan", test + ".a"});
        EXPECT_EQ(check.exitCode, 0);
        EXPECT_EQ(check.out, okReport());
        // A missing file reads as an empty optional, which differs from any string, so this also
        // proves that the answer file exists.
        EXPECT_EQ(readFileIfAny(test + ".a"), runProgram(tools + "/solve", {"solve", test}).out);
    }
    // Test i of N is generate's test of seed S·1000003 + i with P·i/N pairs
    // rounded up: the set grows to the largest test.
    const std::pair<const char*, const char*> derived[] = {{"01", "4"}, {"02", "7"}, {"03", "10"}};
    // With S = 5, P = 10 and N = 3 the pairs are 10/3, 20/3 and 30/3 rounded up: 4, 7 and 10. Here
    // i counts from 0, hence the extra 1: test 01 comes from seed 5·1000003 + 1 = 5000016.
    for (int i = 0; i < 3; i++) {
        RunResult generated = runProgram(
            tools + "/generate", {"generate", std::to_string(5 * 1000003 + i + 1), derived[i].second, "--crowd", "20"});
        EXPECT_EQ(readFileIfAny(set + "/" + derived[i].first), generated.out) << derived[i].first;
    }
    EXPECT_FALSE(readFileIfAny(set + "/04").has_value());

    // The same arguments, the same bytes; another seed, other tests.
    const std::string again = files.path("again"), other = files.path("other");
    ASSERT_EQ(prepare(again, {"--tests", "3", "--seed", "5", "--plans", "--crowd", "20", "--pairs", "10"}).exitCode, 0);
    // Besides the other seed, this call leaves out --plans, so that the last check can show that
    // plans are written only on request.
    ASSERT_EQ(prepare(other, {"--tests", "3", "--seed", "6", "--crowd", "20", "--pairs", "10"}).exitCode, 0);
    for (const char* name : {"01", "01.a", "01.plan", "03", "03.a"})
        EXPECT_EQ(readFileIfAny(set + "/" + name), readFileIfAny(again + "/" + name)) << name;
    EXPECT_NE(readFileIfAny(set + "/03"), readFileIfAny(other + "/03"));
    EXPECT_FALSE(readFileIfAny(other + "/01.plan").has_value());
}

// Outputs of every kind over a prepared set: one row a test with the
// checker's verdict and comment, then the summary; exit 1 unless all are ok.
TEST(JudgeTest, ARowForEveryTestAndASummary)
{
    Scratch files;
    const std::string set = files.path("set"), outputs = files.path("outputs");
    ASSERT_EQ(prepare(set, {"--tests", "10", "--seed", "1", "--plans", "--pairs", "40"}).exitCode, 0);
    // The same arguments give the same tests, so the plans of this second folder are right outputs
    // for the first. The loop below moves each plan over the test's bare name, which is where the
    // judge looks for the output.
    ASSERT_EQ(prepare(outputs, {"--tests", "10", "--seed", "1", "--plans", "--pairs", "40"}).exitCode, 0);
    for (int i = 1; i <= 10; i++) {
        std::string name = (i < 10 ? "0" : "") + std::to_string(i);
        rename((outputs + "/" + name + ".plan").c_str(), (outputs + "/" + name).c_str());
    }
    RunResult allOk = runProgram(tools + "/judge", {"judge", set, outputs});
    EXPECT_EQ(allOk.exitCode, 0);
    // The row of test 10 begins with "\n10 " too. Searching from the end finds the summary
    // instead, and comparing the whole tail shows that nothing follows it.
    EXPECT_EQ(allOk.out.substr(allOk.out.rfind("\n10 ")), "\n10 tests: 10 ok\n");

    // The two counts add up to the 200 that the expected comment names. The expected text stops
    // before the jury's own number, which this test does not fix.
    files.write("outputs/02", "100 100\r\n");
    files.write("outputs/03", "0 0 x\r\n");
    remove((outputs + "/04").c_str());
    // Performer 1001 is there to bring about the run-time stop at hasMicrophone[performer] that
    // the expected row for test 11 quotes.
    files.write("set/11", "1 1\r\n+ 1001 " + bytes("Л Д"_cp) + "\r\n- 1001 " + bytes("Л"_cp) + "\r\n");
    files.write("set/11.a", "1\r\n");
    files.write("outputs/11", "1 0\r\n1\r\n");
    // A file without its .a is not a test: it gets no row, and the expected text runs straight
    // from 11 to 100.
    files.write("set/12", "no answer beside it");
    // Numbers in order, not letters: 100 after 11.
    files.write("set/100", readFileIfAny(set + "/01").value_or(""));
    files.write("set/100.a", readFileIfAny(set + "/01.a").value_or(""));
    files.write("outputs/100", readFileIfAny(outputs + "/01").value_or(""));
    RunResult run = runProgram(tools + "/judge", {"judge", set, outputs, "--checker", checker});
    // The summary adds up as 8 ok (01, 05 to 10, and 100), 1 wrong answer (02), 2 presentation
    // errors (03 and 04) and 1 run-time stop (11), 12 tests in all.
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
    // Each search starts where the last match ended, so the pieces must come in this order. Text
    // between them is allowed, which is how the rows 06 to 09 pass without being listed.
    size_t at = 0;
    for (const std::string& line : lines) {
        size_t found = run.out.find(line, at);
        // This has to be fatal: adding a length to npos would wrap around and send the next search
        // to a meaningless place.
        ASSERT_NE(found, std::string::npos) << line << "\nin\n" << run.out;
        at = found + line.size();
    }
    // The last match is the summary, so nothing may be printed after it.
    EXPECT_EQ(at, run.out.size());
}

// On a terminal the comments are UTF-8, as a person reads them.
TEST(JudgeTest, CommentsInUtf8OnATerminal)
{
    Scratch files;
    const std::string set = files.path("set");
    ASSERT_EQ(prepare(set, {"--tests", "1", "--seed", "1", "--pairs", "5"}).exitCode, 0);
    // The test puts nothing in the outputs folder, so the only row is the missing-file comment,
    // whose Cyrillic letters show the encoding. The expected text is the plain literal, not one
    // passed through bytes as in the test above.
    RunResult run = runOnTerminal(tools + "/judge", {"judge", set, files.path("outputs")}, {"LANG=C.UTF-8"});
    EXPECT_NE(run.out.find("01  presentation error  Отсутствует файл " + files.path("outputs") + "/01"),
              std::string::npos)
        << run.out;
}

// The example is a folder name under examples. The message is the whole file: the verdict's line,
// then the comment's line, which stays blank when there is no comment.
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
        // A new folder for each case, so that a message or picture left by the one before cannot
        // satisfy the checks.
        Scratch feedback;
        const std::string dir = examples + "/" + c.example;
        RunResult run =
            runProgram(tools + "/icpc-validator",
                       {"icpc-validator", dir + "/input.txt", dir + "/answer.txt", feedback.path(""), "extra"}, {},
                       stdinFrom(dir + "/output.txt"));
        EXPECT_EQ(run.exitCode, c.exitCode);
        // The verdict travels only by the exit code and the feedback folder; standard output stays
        // empty.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(readFileIfAny(feedback.path("judgemessage.txt")), c.judgeMessage);
        // The picture beside it, with the failing moment marked when there is one.
        std::string picture = readFileIfAny(feedback.path("plan.svg")).value_or("");
        // Finding the text at position 0 means that the picture begins with it. A missing picture
        // reads as "" and fails here.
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
    RunResult run = runProgram(tools + "/icpc-validator",
                               {"icpc-validator", dir + "/input.txt", dir + "/answer.txt", feedback.path("")}, {}, [&] {
                                   int ends[2];
                                   // The whole output is written before anything reads the pipe,
                                   // so it must fit in the pipe's buffer; a longer one would block
                                   // here for good.
                                   if (pipe(ends) == 0 && write(ends[1], output.data(), output.size()) >= 0) {
                                       // The write end must be closed before the tool reads, or
                                       // its own open copy would keep it from ever meeting the end
                                       // of the input.
                                       close(ends[1]);
                                       dup2(ends[0], STDIN_FILENO);
                                   }
                               });
    EXPECT_EQ(run.exitCode, 43);
    EXPECT_EQ(readFileIfAny(feedback.path("judgemessage.txt")),
              "WA Неверный ответ\nСправа недостаток м/ф в момент 2\n");
    EXPECT_NE(readFileIfAny(feedback.path("plan.svg")).value_or("").find("failure-moment"), std::string::npos);
}

// Exit code 1 is neither 42 nor 43, so a check that could not be finished is not taken for a
// judgement of the output. The rows cover a checker that stops and an answer file that is not
// there.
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
            runProgram(tools + "/icpc-validator", {"icpc-validator", row.input, row.answer, files.path("")}, {}, [&] {
                stdinFrom(output)();
                stderrTo(files.path("stderr"))();
            });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        // The text is compared whole, so the reason must be the only thing on standard error.
        EXPECT_EQ(readFileIfAny(files.path("stderr")), row.stderrText);
    }
}

// Files that cannot be written end a tool with one line on standard error:
// a judgemessage.txt that is a folder, a page or a picture in a folder that
// is not there.
TEST(WorkflowTest, AFileThatCannotBeWrittenIsSaid)
{
    Scratch files;
    const std::string errors = files.path("stderr");
    const std::string dir = examples + "/ok";
    mkdir(files.path("feedback").c_str(), 0755);
    // A folder of that name cannot be opened for writing whatever rights the test runs with, which
    // would not hold for a mere read-only file.
    mkdir(files.path("feedback/judgemessage.txt").c_str(), 0755);
    RunResult adapter =
        runProgram(tools + "/icpc-validator",
                   {"icpc-validator", dir + "/input.txt", dir + "/answer.txt", files.path("feedback")}, {}, [&] {
                       stdinFrom(dir + "/output.txt")();
                       stderrTo(errors)();
                   });
    EXPECT_EQ(adapter.exitCode, 1);
    // Only the beginning is compared, which leaves the rest of the line, such as the system's
    // reason, open.
    EXPECT_EQ(
        readFileIfAny(errors).value_or("").rfind(files.path("feedback/judgemessage.txt") + ": cannot be written", 0),
        0u);

    RunResult picture = runProgram(
        tools + "/visualize", {"visualize", dir + "/input.txt", dir + "/output.txt", "-o", files.path("none/plan.svg")},
        {}, stderrTo(errors));
    EXPECT_EQ(picture.exitCode, 2);
    EXPECT_EQ(readFileIfAny(errors).value_or("").rfind(files.path("none/plan.svg") + ": cannot be written", 0), 0u);

    const std::string set = files.path("set");
    ASSERT_EQ(prepare(set, {"--tests", "1", "--seed", "1", "--pairs", "3", "--plans"}).exitCode, 0);
    // The plan becomes the output 01 at the top of the scratch folder, and that folder is then
    // given to the judge as the outputs.
    rename((set + "/01.plan").c_str(), files.path("01").c_str());
    RunResult judge = runProgram(
        tools + "/judge", {"judge", set, files.path(""), "--html", files.path("none/page.html")}, {}, stderrTo(errors));
    // The rows and the summary are still printed in full. The lost page alone turns the exit code
    // from the 0 of an all-ok run into 2.
    EXPECT_EQ(judge.exitCode, 2);
    EXPECT_EQ(judge.out, "01  ok\n1 test: 1 ok\n");
    EXPECT_EQ(readFileIfAny(errors).value_or("").rfind(files.path("none/page.html") + ": cannot be written", 0), 0u);
}

TEST(IcpcValidatorTest, TheInputValidatorFlagAnswers42Or43)
{
    Scratch files;
    const std::string errors = files.path("stderr");
    RunResult valid =
        runProgram(tools + "/validate", {"validate", "--icpc"}, {}, stdinFrom(examples + "/ok/input.txt"));
    RunResult invalid = runProgram(tools + "/validate", {"validate", "--icpc"}, {}, [&] {
        stdinFrom(examples + "/ok/output.txt")();
        stderrTo(errors)();
    });
    EXPECT_EQ(valid.exitCode, 42);
    EXPECT_EQ(invalid.exitCode, 43);
    EXPECT_EQ(readFileIfAny(errors).value_or("").rfind("line 2, column 1: ", 0), 0u);
}

} // namespace
