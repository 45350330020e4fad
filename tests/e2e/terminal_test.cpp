// On a terminal the report is coloured and reset, readable in a UTF-8 locale,
// and a contestant's bytes cannot drive the terminal.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/run.h"
#include "textutil/shorttext.h"

namespace {

const std::string checker = CHECKER_BINARY;
const std::string examples = EXAMPLES_DIR;

std::vector<std::string> exampleArguments(const std::string& name)
{
    std::string dir = examples + "/" + name + "/";
    return {"checker", dir + "input.txt", dir + "output.txt", dir + "answer.txt"};
}

const std::vector<std::string> utf8Terminal = {"TERM=xterm", "LANG=C.UTF-8"};

// Code page 866 text as a terminal outside UTF-8 shows it: ASCII as it is,
// every byte beyond it as \xHH.
std::string escapedBeyondAscii(const ShortText& text)
{
    std::string shown;
    for (char c : bytes(text)) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            shown += c;
        else
            shown += std::string("\\x") + "0123456789ABCDEF"[byte >> 4] + "0123456789ABCDEF"[byte & 15];
    }
    return shown;
}

TEST(TerminalTest, AnOkVerdictInLightGreenThenTheCommentInLightGrey)
{
    RunResult run = runOnTerminal(checker, exampleArguments("ok"), utf8Terminal);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "\x1b[92mok\x1b[39m\x1b[37m  \r\n\x1b[39m");
}

// Light cyan for the presentation error of extra output, light red for the
// contestant's own, yellow for a partial verdict.
TEST(TerminalTest, EachVerdictInItsColour)
{
    Scratch files;
    std::string extra = files.write("extra", "1 0\r\n1 0 1\r\nmore");
    auto args = exampleArguments("ok");
    RunResult run = runOnTerminal(checker, {args[0], args[1], extra, args[3]}, utf8Terminal);
    EXPECT_EQ(run.out,
              "\x1b[96mPE Неверный формат вывода\x1b[39m\x1b[37m Лишняя информация в выходном файле \r\n\x1b[39m");

    RunResult partial = runOnTerminal(VERDICT_DRIVER, args, {"TERM=xterm", "LANG=C.UTF-8", "TEST_VERDICT=9"});
    EXPECT_EQ(partial.out, "\x1b[93mPC3 Частично верный ответ\x1b[39m\x1b[37m  \r\n\x1b[39m");
    EXPECT_EQ(partial.exitCode, 9);
}

TEST(TerminalTest, AFailureInLightRedWithTheBellAndUtf8Text)
{
    RunResult run = runOnTerminal(checker, {"D:\\CHECK.EXE"}, utf8Terminal);
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.out, "\x1b[91mОШИБКА\x1b[39m\a\x1b[37m Тестирующая программа должна вызываться со "
                       "следующими параметрами:\r\nCHECK.EXE <input file> <output file> <answer file> "
                       "[<result file>] \r\n\x1b[39m");
}

TEST(TerminalTest, ContestantBytesAreShownEscaped)
{
    Scratch files;
    auto args = exampleArguments("ok");
    args[2] = files.write("out", "1 0 \x1b]0;title\x07\x7f\xe2\xd0\x9b\xff\xb3");
    RunResult run = runOnTerminal(checker, args, utf8Terminal);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "\x1b[91mPE Неверный формат вывода\x1b[39m\x1b[37m Вместо "
                       "\"\\x1B]0;title\\x07\\x7Fт\\xD0Ы\\xFF\\xB3\" ожидалось целое число \r\n\x1b[39m");
}

// 0x9B, 0x9D and 0x9C are CSI, OSC and ST to a terminal with 8-bit controls.
TEST(TerminalTest, OutsideUtf8NoByteBeyondAsciiArrivesRaw)
{
    Scratch files;
    auto args = exampleArguments("ok");
    args[2] = files.write("out", "1 0 \x9b"
                                 "2J\x9d"
                                 "0;t\x9c");
    RunResult run = runOnTerminal(checker, args, {"TERM=xterm", "LANG=C", "NO_COLOR=1"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, escapedBeyondAscii("PE Неверный формат вывода Вместо \""_cp) + "\\x9B2J\\x9D0;t\\x9C" +
                           escapedBeyondAscii("\" ожидалось целое число \r\n"_cp));
}

TEST(TerminalTest, NoColourForNoColorOrADumbTerminalAndEscapedBytesOutsideUtf8)
{
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"TERM=xterm", "LANG=C.UTF-8", "NO_COLOR=1"}, "WA Неверный ответ Поющий исполнитель вышел без м/ф \r\n"},
        {{"TERM=dumb", "LC_ALL=ru_RU.UTF-8"}, "WA Неверный ответ Поющий исполнитель вышел без м/ф \r\n"},
        {{"TERM=xterm", "LANG=C", "NO_COLOR="},
         "\x1b[91m" + escapedBeyondAscii("WA Неверный ответ"_cp) + "\x1b[39m\x1b[37m " +
             escapedBeyondAscii("Поющий исполнитель вышел без м/ф"_cp) + " \r\n\x1b[39m"},
    };
    for (const auto& [environment, shown] : cases) {
        RunResult run = runOnTerminal(checker, exampleArguments("singer"), environment);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, shown) << testing::PrintToString(environment);
    }
}

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty says
// whether the terminal takes UTF-8; the others are not looked at.
TEST(TerminalTest, TheLocaleVariablesInTheirOrder)
{
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"LC_ALL=C", "LC_CTYPE=C.UTF-8", "LANG=C.UTF-8"}, false},
        {{"LC_ALL=", "LC_CTYPE=C.UTF-8", "LANG=C"}, true},
        {{"LC_CTYPE=C", "LANG=ru_RU.UTF-8"}, false},
        {{"LC_CTYPE=", "LANG=ru_RU.utf8"}, true},
        {{"LANG=C"}, false},
        {{}, false},
    };
    for (const auto& [locale, utf8] : cases) {
        std::vector<std::string> environment = {"TERM=xterm", "NO_COLOR=1"};
        environment.insert(environment.end(), locale.begin(), locale.end());
        RunResult run = runOnTerminal(checker, exampleArguments("singer"), environment);
        const std::string verdict = utf8 ? "WA Неверный ответ" : escapedBeyondAscii("WA Неверный ответ"_cp);
        EXPECT_EQ(run.out.substr(0, verdict.size()), verdict) << testing::PrintToString(locale);
    }
}

} // namespace
