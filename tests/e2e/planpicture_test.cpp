// What the check run in a tool's own process hands to its picture: the plan
// as its one reading took it, the wings by the check's own rule, the moment
// it failed at and where its reading of the plan stopped.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/e2e/jurytools.h"
#include "tests/support/run.h"
#include "textutil/shorttext.h"

namespace {

// Checks what the plan check passes to its picture, by running whole programs and comparing their
// output. The first test writes each case's input, plan and optional answer as scratch files,
// gives their paths to the driver, whose path is the PLANPICTURE_DRIVER macro, and compares the
// text it prints with the expected text. The second runs the visualize tool on an example with
// /proc hidden, and skips where that cannot be arranged. The stage texts at the top are shared by
// several cases, so a change to one of them changes what all of those expect.
const std::string driver = PLANPICTURE_DRIVER;

// Three performers: 1 takes the left wing's microphone and puts it down on
// the right, 2 takes none, 3 takes the right wing's and puts it down on the
// left.
const std::string stage = "3 3\r\n+ 1 " + bytes("Л Д"_cp) + "\r\n+ 2 " + bytes("П Н"_cp) + "\r\n- 1 " + bytes("П"_cp) +
                          "\r\n+ 3 " + bytes("П Д"_cp) + "\r\n- 2 " + bytes("Л"_cp) + "\r\n- 3 " + bytes("Л"_cp) +
                          "\r\n";
// Performer 1 takes the left wing's microphone and leaves to the left twice,
// bringing one more each time; performer 2 enters at the wing given.
std::string leavingTwice(const std::string& lastWing)
{
    // The header's 2 is the pair count, so four event lines follow, here one exit too many for a
    // strict entrance-exit pairing. Starting from 2147483647 on the left with pick 1, the left
    // count goes 2147483646, 2147483647, 2147483648: the second exit takes it past a signed 32-bit
    // integer.
    const std::string left = bytes("Л"_cp);
    return "0 2\r\n+ 1 " + left + "\r\n- 1 " + left + "\r\n- 1 " + left + "\r\n+ 2 " + lastWing + "\r\n";
}
// A singer whose number the range stop refuses, if the check ever got to it.
const std::string strangeSinger = "1 1\r\n+ 1001 " + bytes("Л Д"_cp) + "\r\n- 1001 " + bytes("Л"_cp) + "\r\n";

struct HandoverCase {
    const char* what;
    std::string input, output;
    // With nullptr the driver gets no third path and passes on an empty optional; such cases
    // expect "jury: -1".
    const char* answer; // nullptr: none
    // The driver's whole standard output. The "events" line is missing when the test was not read,
    // and the lines from "starts" to "right" when the plan's starting counts were not; an empty
    // list still leaves the blank after "picks:".
    std::string expected;
};

TEST(PlanPictureTest, HandsOverThePlanAsTheCheckReadIt)
{
    // The left and right lists begin with the starting counts and gain one entry per event
    // reached, so six events played through give seven entries. A failing event has its entry too:
    // with starts 1 0 and picks 1 1, event 2 brings the right wing to -1 and "failed" is 2.
    // "stopped" is -1 when reading met no error, 0 in the starting counts, the event's number at a
    // bad pick, and the number of events plus one for text after the plan, as in 7 for six events.
    const HandoverCase cases[] = {
        {"ok", stage, "1 1\r\n1 0 1\r\n", "2",
         "verdict: ok\ncomment: \nevents: 6\nstarts: 1 1\npicks: 1 0 1\nleft: 1 0 0 0 0 0 1\nright: 1 1 1 2 1 1 1\n"
         "failed: 0\nstopped: -1\njury: 2\n"},
        {"no jury's answer", stage, "1 1\r\n1 0 1\r\n", nullptr,
         "verdict: \ncomment: \nevents: 6\nstarts: 1 1\npicks: 1 0 1\nleft: 1 0 0 0 0 0 1\nright: 1 1 1 2 1 1 1\n"
         "failed: 0\nstopped: -1\njury: -1\n"},
        {"no jury's answer, the largest total", stage, "2147483647 0\r\n1 0 1\r\n", nullptr,
         "verdict: \ncomment: \nevents: 6\nstarts: 2147483647 0\npicks: 1 0 1\n"
         "left: 2147483647 2147483646 2147483646 2147483646 2147483646 2147483646 2147483647\n"
         "right: 0 0 0 1 0 0 0\nfailed: 0\nstopped: -1\njury: -1\n"},
        {"an exit before its performer's entrance",
         "1 1\r\n- 1 " + bytes("Л"_cp) + "\r\n+ 1 " + bytes("Л Н"_cp) + "\r\n", "1 0\r\n1\r\n", "1",
         "verdict: ok\ncomment: Решение лучше чем у жюри: 0 м/ф вместо 1\nevents: 2\nstarts: 1 0\npicks: 1\n"
         "left: 1 1 0\nright: 0 0 0\nfailed: 0\nstopped: -1\njury: 1\n"},
        {"a second exit past 32 bits", leavingTwice(bytes("Л"_cp)), "2147483647 0\r\n1 0\r\n", "2147483647",
         "verdict: ok\ncomment: \nevents: 4\nstarts: 2147483647 0\npicks: 1 0\n"
         "left: 2147483647 2147483646 2147483647 2147483648 2147483648\nright: 0 0 0 0 0\n"
         "failed: 0\nstopped: -1\njury: 2147483647\n"},
        {"a shortage after a second exit", leavingTwice(bytes("П"_cp)), "2147483647 0\r\n1 1\r\n", "2147483647",
         "verdict: WA Неверный ответ\ncomment: Справа недостаток м/ф в момент 4\nevents: 4\nstarts: 2147483647 0\n"
         "picks: 1 1\nleft: 2147483647 2147483646 2147483647 2147483648 2147483648\nright: 0 0 0 0 -1\n"
         "failed: 4\nstopped: -1\njury: 2147483647\n"},
        {"a shortage", stage, "1 0\r\n1 1 1\r\n", "2",
         "verdict: WA Неверный ответ\ncomment: Справа недостаток м/ф в момент 2\nevents: 6\nstarts: 1 0\n"
         "picks: 1 1\nleft: 1 0 0\nright: 0 0 -1\nfailed: 2\nstopped: -1\njury: 2\n"},
        {"a singer without", stage, "1 1\r\n0 0 1\r\n", "2",
         "verdict: WA Неверный ответ\ncomment: Поющий исполнитель вышел без м/ф\nevents: 6\nstarts: 1 1\n"
         "picks: 0\nleft: 1 1\nright: 1 1\nfailed: 1\nstopped: -1\njury: 2\n"},
        {"a singer the range stop would refuse", strangeSinger, "1 1\r\n0\r\n", "2",
         "verdict: WA Неверный ответ\ncomment: Поющий исполнитель вышел без м/ф\nevents: 2\nstarts: 1 1\n"
         "picks: 0\nleft: 1 1\nright: 1 1\nfailed: 1\nstopped: -1\njury: 2\n"},
        {"more than the jury's", stage, "2 1\r\n1 0 1\r\n", "2",
         "verdict: WA Неверный ответ\ncomment: Не оптимально - 3 м/ф вместо 2\nevents: 6\nstarts: 2 1\npicks: \n"
         "left: 2\nright: 1\nfailed: 0\nstopped: -1\njury: 2\n"},
        {"a value neither 0 nor 1", stage, "1 1\r\n1 2 1\r\n", "2",
         "verdict: PE Неверный формат вывода\ncomment: Встретилось число, отличное от 0 и 1: 2\nevents: 6\n"
         "starts: 1 1\npicks: 1\nleft: 1 0\nright: 1 1\nfailed: 0\nstopped: 2\njury: 2\n"},
        {"no number after an exit", stage, "1 1\r\n1 0 x\r\n", "2",
         "verdict: PE Неверный формат вывода\ncomment: Вместо \"x\" ожидалось целое число\nevents: 6\n"
         "starts: 1 1\npicks: 1 0\nleft: 1 0 0 0\nright: 1 1 1 2\nfailed: 0\nstopped: 4\njury: 2\n"},
        {"a plan cut short", stage, "1 1\r\n1", "2",
         "verdict: PE Неверный формат вывода\ncomment: Неожиданный конец файла, ожидалось целое число\nevents: 6\n"
         "starts: 1 1\npicks: 1\nleft: 1 0\nright: 1 1\nfailed: 0\nstopped: 2\njury: 2\n"},
        {"more than blanks after the plan", stage, "1 1\r\n1 0 1\r\nz", "2",
         "verdict: PE Неверный формат вывода\ncomment: Лишняя информация в выходном файле\nevents: 6\n"
         "starts: 1 1\npicks: 1 0 1\nleft: 1 0 0 0 0 0 1\nright: 1 1 1 2 1 1 1\nfailed: 0\nstopped: 7\njury: 2\n"},
        {"a starting count that is no number", stage, "1 x\r\n", "2",
         "verdict: PE Неверный формат вывода\ncomment: Вместо \"x\" ожидалось целое число\nevents: 6\n"
         "failed: 0\nstopped: 0\njury: -1\n"},
        {"a negative pair count: no event", "5 -2\r\n+ junk\r\n", "0 0\r\nx", "0",
         "verdict: PE Неверный формат вывода\ncomment: Лишняя информация в выходном файле\nevents: 0\nstarts: 0 0\n"
         "picks: \nleft: 0\nright: 0\nfailed: 0\nstopped: 1\njury: 0\n"},
        {"a run-time stop", "1 1\r\n+ 1001 " + bytes("Л Н"_cp) + "\r\n- 1001 " + bytes("Л"_cp) + "\r\n", "1 1\r\n0\r\n",
         "2",
         "verdict: Runtime error\ncomment: Runtime error 201 at hasMicrophone[performer].\nfailed: 0\nstopped: -1\n"
         "jury: -1\n"},
    };
    // One folder serves all the cases, so an answer written for an earlier case may still lie
    // there when a case has none; what counts is that its path is left out of the arguments.
    Scratch files;
    for (const HandoverCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The first element is the program's own name, so the input and the output land in the
        // driver's argv[1] and argv[2].
        std::vector<std::string> argv = {"planpicture_driver", files.write("input", c.input),
                                         files.write("output", c.output)};
        if (c.answer != nullptr)
            argv.push_back(files.write("answer", c.answer));
        RunResult run = runProgram(driver, argv);
        // The status is 0 for wrong answers, format errors and the run-time stop too: the verdict
        // is only in the text.
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.expected);
    }
}

// Without the jury's answer the check reads a total no plan can beat, from a
// pipe of its own: no scratch file, no /proc.
TEST(PlanPictureTest, VisualizeNeedsNoScratchFileNorProc)
{
#ifdef UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "a sanitized tool needs /proc for its stack and its leak check";
#endif
    const std::string dir = examples + "/better";
    // The lambda runs in the tool's process before the tool itself starts, so the test's own view
    // of the file system stays as it was. The true also makes /tmp read-only, which is how a
    // scratch file would show itself.
    RunResult run = runTool("visualize", {dir + "/input.txt", dir + "/output.txt"}, {}, [] { hideProc(true); });
    // Tested before the expectations below, since a machine that refuses the namespace would
    // otherwise fail the test without having run the tool.
    if (run.exitCode == noNamespace)
        GTEST_SKIP() << "no mount namespace without /proc and with /tmp read-only can be made here";
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Only the phrase with the total is looked for, so the rest of the picture can change without
    // touching this test.
    EXPECT_NE(run.out.find("всего 1 м/ф"), std::string::npos);
}

} // namespace
