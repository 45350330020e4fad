// validate end to end: what it says the checker makes of a fault is what the
// real checker makes of it, and how many faults it shows.
#include <gtest/gtest.h>

#include <random>

#include "checker/testdescription.h"
#include "jury/testfiles/checkerreading.h"
#include "jury/testfiles/generator.h"
#include "tests/e2e/jurytools.h"
#include "tests/support/run.h"

namespace {

// Runs the validate tool, the checker and a description driver as programs and compares what they
// say of the same test file. The first test takes hand-written faults and holds validate's first
// message against a real run of the checker. The second feeds randomly broken tests to
// readTestAsTheChecker and to the driver, and wants the same reading or the same kind of stop. The
// last pins down how many faults are shown before the rest are only counted. Tests are built from
// the one-byte letters below, so a column in a message is a byte position.
const std::string L = bytes("Л"_cp), R = bytes("П"_cp), D = bytes("Д"_cp), N = bytes("Н"_cp);

// A test of one performer who enters at the left wing and leaves to it.
std::string oneSinger(const std::string& entrance = "+ 1 " + L + " " + D, const std::string& exit = "- 1 " + L)
{
    // With no arguments this is "1 1", "+ 1 Л Д" and "- 1 Л", each ended by CR LF. A caller
    // replaces one whole event line, so the wing of the entrance stands at column 5 and the voice
    // at column 7, as the messages in the table count them.
    return "1 1\r\n" + entrance + "\r\n" + exit + "\r\n";
}

// A fault, what the validator says of it, and a run of the checker that
// shows it true: the checker answers the faulty test as it answers readsAs,
// a test in the one form that says what the validator says the checker
// reads (and, where the fault changes the reading, otherwise than the test
// the jury meant); or, where the checker stops, it writes the text given.
struct Claim {
    // Only a label for the trace of a failing row; nothing is compared with it.
    const char* fault;
    std::string test;
    // Without the "validate: <path>: " in front, which the loop adds. Later lines of the tool's
    // output are not compared.
    std::string message; // the validator's first line
    // Empty chooses the other kind of proof: writes and exitCode are then checked, and meant is
    // not looked at. When it is filled, writes and exitCode are ignored.
    std::string readsAs;
    std::string meant; // a test the checker reads otherwise, for the same plan; or empty
    std::string writes;
    int exitCode; // of the checker, with writes
    // The defaults serve most rows. A row that needs another plan or answer has to fill in all the
    // fields before it, since the rows are initialised by position.
    std::string plan = "1 0\r\n1\r\n", answer = "1\r\n";
};

TEST(ValidateTest, WhatItSaysTheCheckerMakesOfAFaultIsWhatTheCheckerDoes)
{
    // The same sentence is needed in two encodings: here as the bytes the checker writes, and in
    // the next constant as the UTF-8 text that validate quotes.
    const std::string badNumber = bytes("Неверный номер артиста в тесте"_cp);
    const std::string failed = "the checker fails the test: \"Неверный номер артиста в тесте\"";
    const Claim claims[] = {
        {"a Latin L", oneSinger("+ 1 L " + D),
         "line 2, column 5: expected \"Л\" or \"П\", found the Latin \"L\"; the checker reads it as the right wing, "
         "not the left",
         oneSinger("+ 1 " + R + " " + D), oneSinger(), "", 0},
        {"a Д in code page 1251", oneSinger("+ 1 " + L + " \xC4"),
         "line 2, column 7: expected \"Д\" or \"Н\", found \"Д\" in code page 1251 (C4); the checker reads it as "
         "silent, not singing",
         oneSinger("+ 1 " + L + " " + N), oneSinger(), "", 0, "1 0\r\n0\r\n"},
        {"a UTF-8 en dash", oneSinger("+ 1 " + L + " " + D, "\xE2\x80\x93 1 " + L),
         "line 3, column 1: expected \"+\" or \"-\", found a UTF-8 en dash (E2 80 93); the checker reads it as an "
         "exit, as meant",
         oneSinger(), "", "", 0},
        {"a tab at the end of an entrance", oneSinger("+ 1 " + L + " " + D + "\t"),
         "line 2, column 8: expected no tab, found a tab; the checker reads it as silent, not singing",
         oneSinger("+ 1 " + L + " " + N), oneSinger(), "", 0, "1 0\r\n0\r\n"},
        {"a tab between fields", oneSinger("+\t1 " + L + " " + D),
         "line 2, column 2: expected a space, found a tab; " + failed, "", "", badNumber, 5},
        {"spaces and LF line ends", "1  1\n + 1 " + L + " " + D + "\n- 1 " + L + " \n",
         "line 1, column 2: expected one space between fields, found 2 spaces; the checker reads the same", oneSinger(),
         "", "", 0},
        {"an empty line before the first event line", "1 1\r\n\r\n+ 1 " + L + " " + D + "\r\n- 1 " + L + "\r\n",
         "line 2, column 1: expected the first event line, found an empty line; the checker skips it", oneSinger(), "",
         "", 0},
        {"an empty line between event lines", "1 1\r\n+ 1 " + L + " " + D + "\r\n\r\n- 1 " + L + "\r\n",
         "line 3, column 1: expected an event line, found an empty line; " + failed, "", "", badNumber, 5},
        {"a byte 26 after the last line", oneSinger() + "\x1A",
         "line 4, column 1: expected the end of the file, found byte 26 (Ctrl-Z); the checker stops reading here "
         "and reads the same",
         oneSinger(), "", "", 0},
        {"a byte 26 before the last line", "1 1\r\n+ 1 " + L + " " + D + "\r\n\x1A- 1 " + L + "\r\n",
         "line 3, column 1: expected code page 866 text, found byte 26 (Ctrl-Z); the checker stops reading here and "
         "then fails the test: \"Неверный номер артиста в тесте\"",
         "", "", badNumber, 5},
        {"a byte-order mark", "\xEF\xBB\xBF" + oneSinger(),
         "line 1, column 1: expected code page 866 text, found a UTF-8 byte-order mark (EF BB BF); the checker "
         "fails the test: \"Вместо \"я\\xBB\\xBF1\" ожидалось целое число\"",
         "", "", bytes("Вместо \""_cp) + "\xEF\xBB\xBF" + "1" + bytes("\" ожидалось целое число"_cp), 5},
        {"a line of 255 bytes", oneSinger("+ 1 " + L + " " + D + std::string(248, ' ')),
         "line 2, column 8: expected no space at the end of a line, found 248 spaces; the checker reads the same",
         oneSinger(), "", "", 0},
        {"a line of 256 bytes", oneSinger("+ 1 " + L + " " + D + std::string(249, ' ')),
         "line 2, column 256: expected at most 255 bytes in a line, found 256 bytes; the checker fails the test: "
         "\"Слишком длинная строка во входном файле\"",
         "", "", bytes("Слишком длинная строка во входном файле"_cp), 5},
        {"a pair count in hexadecimal", "1 $1\r\n+ 1 " + L + " " + D + "\r\n- 1 " + L + "\r\n",
         "line 1, column 3: expected the number of event pairs, 0 to 3000, found \"$1\"; the checker reads it as 1 "
         "pair",
         oneSinger(), "", "", 0},
        {"a performer number with a leading zero", oneSinger("+ 01 " + L + " " + D),
         "line 2, column 3: expected a performer number, 1 to 1000, found \"01\"; the checker reads it as "
         "performer 1",
         oneSinger(), "", "", 0},
        {"performer 0", oneSinger("+ 0 " + L + " " + D, "- 0 " + L),
         "line 2, column 3: expected a performer number, 1 to 1000, found \"0\"; the checker reads it as performer "
         "0, and its replay stops with run-time error 201 when it comes to this event",
         "", "", "Runtime error 201", 201},
        {"performer 40000", oneSinger("+ 40000 " + L + " " + D, "- 1 " + L),
         "line 2, column 3: expected a performer number, 1 to 1000, found \"40000\"; the checker stops with "
         "run-time error 201 as it reads this line",
         "", "", "Runtime error 201", 201, "x"},
        {"a pair count too large for the lines", "1 2\r\n+ 1 " + L + " " + D + "\r\n- 1 " + L + "\r\n",
         "line 1, column 3: expected the number of event pairs, 0 to 3000, found 2 while the file has 2 event "
         "lines; the checker fails the test at line 4: \"Неверный номер артиста в тесте\"",
         "", "", badNumber, 5},
        {"a pair count too small for the lines",
         "1 1\r\n+ 1 " + L + " " + D + "\r\n- 1 " + L + "\r\n+ 2 " + L + " " + D + "\r\n- 2 " + L + "\r\n",
         "line 1, column 3: expected the number of event pairs, 0 to 3000, found 1 while the file has 4 event "
         "lines; the checker reads 2 event lines, up to line 3",
         oneSinger(), "", "", 0},
        {"a missing exit line", "1 2\r\n+ 1 " + L + " " + N + "\r\n+ 2 " + L + " " + D + "\r\n- 1 " + L + "\r\n",
         "line 5, column 1: expected event line 4 of 4 (the exit of performer 2, on stage since line 3), found the "
         "end of the file; " +
             failed,
         "", "", badNumber, 5, "1 0\r\n0 1\r\n"},
        {"an exit with a field 4", oneSinger("+ 1 " + L + " " + D, "- 1 " + L + " " + D),
         "line 3, column 7: expected the end of the line, found \"Д\"; the checker ignores it", oneSinger(), "", "", 0},
        {"text after the last event line", oneSinger() + "+ 2 " + L + "\r\n",
         "line 4, column 1: expected the end of the file, found \"+ 2 Л\"; the checker never reads it", oneSinger(), "",
         "", 0},
        {"a performer who never leaves", "1 1\r\n+ 1 " + L + " " + N + "\r\n+ 2 " + L + " " + N + "\r\n",
         "line 2, column 3: expected an exit of every performer before the end, found performer 1, who enters here "
         "and never leaves; the checker replays it: a microphone he takes here is never put back",
         "", "", bytes("Решение лучше чем у жюри: 0 м/ф вместо 1"_cp), 0, "1 0\r\n1 0\r\n"},
        {"a second exit",
         "1 2\r\n+ 1 " + L + " " + N + "\r\n- 1 " + L + "\r\n- 1 " + L + "\r\n+ 2 " + L + " " + N + "\r\n",
         "line 4, column 3: expected an exit of a performer on stage, found performer 1, who is not on stage; the "
         "checker replays it: if his entrance at line 2 took a microphone, it is put back once more",
         "", "", "ok  \r\n", 0, "1 0\r\n1 1\r\n"},
    };
    Scratch files;
    // Writes all three files anew under the same names on every call. Two calls with one claim
    // therefore differ only in the test's content, and a difference in output cannot come from a
    // path, the plan or the answer.
    auto check = [&](const std::string& test, const Claim& claim) {
        files.write("test", test);
        files.write("plan", claim.plan);
        files.write("answer", claim.answer);
        return runProgram(checker, {"checker", files.path("test"), files.path("plan"), files.path("answer")});
    };
    for (const Claim& claim : claims) {
        SCOPED_TRACE(claim.fault);
        files.write("test", claim.test);
        RunResult said = runTool("validate", {files.path("test")});
        EXPECT_EQ(said.exitCode, 1);
        // When there is no line end, find gives npos and substr takes the whole text, so an empty
        // or unfinished output still fails as a plain mismatch.
        EXPECT_EQ(said.err.substr(0, said.err.find('\n')), "validate: " + files.path("test") + ": " + claim.message);
        // Kept for the comparisons further down, because later calls of check overwrite the file
        // "test".
        RunResult run = check(claim.test, claim);
        if (claim.readsAs.empty()) {
            EXPECT_EQ(run.exitCode, claim.exitCode);
            // A substring is enough here, as the checker may write more around the text.
            EXPECT_NE(run.out.find(claim.writes), std::string::npos) << run.out;
            continue;
        }
        files.write("readsAs", claim.readsAs);
        // The reference test must itself be without fault for validate; otherwise equal outputs
        // would prove nothing about the reading. A failure here ends the whole test, and the
        // remaining claims are not run.
        ASSERT_EQ(runTool("validate", {files.path("readsAs")}).err, "");
        RunResult same = check(claim.readsAs, claim);
        EXPECT_EQ(run.exitCode, same.exitCode);
        EXPECT_EQ(run.out, same.out);
        // Equal outputs above could also come from a plan that gets the same answer under both
        // readings. For the Latin "L", the run must match the test with "П" and also differ from
        // the one with "Л"; only then is the changed reading shown.
        if (!claim.meant.empty()) {
            EXPECT_NE(check(claim.meant, claim).out, run.out) << "the plan does not tell the readings apart";
        }
    }
}

// What the model of the checker's reading, from which every message is
// said, makes of a test; in the form the description driver prints.
std::string modelled(const CheckerReading& reading)
{
    // The word stays "pairs" for a count of 1 too, because the text is compared with the driver's
    // output byte for byte. An entrance "+ 1 Л Д" becomes "+ 1 L S", in Latin letters.
    std::string printed = std::to_string(reading.pairCount) + " pairs\n";
    for (const CheckerEvent& event : reading.events)
        printed += std::string(event.enters ? "+ " : "- ") + std::to_string(storedPerformer(event.performer)) +
                   (event.fromLeft ? " L " : " R ") + (event.sings ? "S" : "-") + "\n";
    return printed;
}

// The model of the checker's reading against the checker's own code, on
// tests broken at random and at the limits of the reading.
TEST(ValidateTest, TheCheckersReadingIsModelledExactly)
{
    // The fixed seed gives the same broken tests in every run, so a failure can be repeated.
    // Adding or removing a draw changes all the tests made after it.
    std::mt19937 random(7);
    // Gives 0 to bound - 1; the bound must not be 0.
    auto below = [&](size_t bound) { return static_cast<size_t>(random() % bound); };
    // The zero byte needs the counted constructor, as a literal would end before it. The 250
    // spaces work around the line limit: added to "- 1 Л" they make 255 bytes, added to "+ 1 Л Д"
    // they make 257.
    const std::string pieces[] = {" ",
                                  "  ",
                                  "\t",
                                  "\r",
                                  "\n",
                                  "\r\n",
                                  "\x1A",
                                  "+",
                                  "-",
                                  "0",
                                  "7",
                                  "$",
                                  "$F",
                                  L,
                                  R,
                                  D,
                                  N,
                                  "\xD0\x9B",
                                  "\xEF\xBB\xBF",
                                  "x",
                                  std::string(1, '\0'),
                                  "1001",
                                  "40000",
                                  std::string(250, ' ')};
    GeneratorOptions options;
    // No expected result is written here: the model and the driver only have to agree. The first
    // three counts lie around the 32-bit limits once doubled into event lines: 1073741823 gives
    // 2147483646, which fits, 1073741824 gives 2147483648, one too many, and -1073741825 falls
    // below the minimum. The last test ends without a line end.
    std::vector<std::string> tests = {
        "1 1073741823\r\n",
        "1 1073741824\r\n",
        "1 -1073741825\r\n",
        "1 3001\r\n",
        "1 " + std::string(256, '1') + "\r\n",
        "\t1\r\n\r\n 2 \t\r\n\t+ 1 " + L + "\r\n- 1\r\n+ 2",
    };
    std::string full = "1 3001\r\n"; // the checker stops before it reads a 6001st line
    // Makes 6000 event lines, while the 3001 pairs of the first line would need 6002.
    for (int i = 0; i < 3000; i++)
        full += "+ 1 " + L + " " + D + "\r\n- 1 " + L + "\r\n";
    tests.push_back(full);
    for (int round = 0; round < 600; round++) {
        // The round is the generator's seed, and the second argument runs from 0 to 5.
        std::string test = generateTest(static_cast<uint64_t>(round), static_cast<int>(below(6)), options);
        for (size_t change = below(3) + 1; change > 0; change--) {
            // The position may be the very end, which also keeps the bound above 0 for an emptied
            // test. There erase removes nothing, and replace and insert append.
            const size_t at = below(test.size() + 1);
            // Five of the eight values fall to default, so inserting a piece is the most frequent
            // change. The resize cuts off everything from the position on and can leave an empty
            // file.
            switch (below(8)) {
            case 0: test.erase(at, below(4) + 1); break;
            case 1: test.replace(at, 1, pieces[below(std::size(pieces))]); break;
            case 2: test.resize(at); break;
            default: test.insert(at, pieces[below(std::size(pieces))]);
            }
        }
        tests.push_back(test);
    }
    Scratch files;
    const std::string path = files.path("test");
    for (const std::string& test : tests) {
        // Cut to 200 bytes, since the test of 6000 event lines would swamp the report.
        SCOPED_TRACE(testing::PrintToString(test.substr(0, 200)));
        files.write("test", test);
        RunResult run = runProgram(DESCRIPTION_DRIVER, {"description_driver", path, "/dev/null", "/dev/null"});
        CheckerReading model = readTestAsTheChecker(test);
        // Each ending of the model has its own exit code of the driver. The printed reading is
        // compared in full only when the test was read to the end; for the two run-time stops the
        // code alone is compared.
        switch (model.end) {
        case CheckerEnd::Read:
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.out, modelled(model));
            break;
        case CheckerEnd::Failure:
            EXPECT_EQ(run.exitCode, 5);
            EXPECT_NE(run.out.find(model.comment), std::string::npos) << run.out;
            break;
        case CheckerEnd::RangeStop: EXPECT_EQ(run.exitCode, 201); break;
        case CheckerEnd::OverflowStop: EXPECT_EQ(run.exitCode, 215); break;
        }
    }
}

// Twenty faults are shown; the rest are counted in one more line.
TEST(ValidateTest, ShowsTwentyFaultsAndCountsTheRest)
{
    Scratch files;
    // The three counts are the limit itself, one past it, where the last line says "fault", and
    // two past it, where it says "faults".
    for (int faults : {20, 21, 22}) {
        SCOPED_TRACE(faults);
        std::string test = "1 " + std::to_string(faults) + "\r\n";
        // The second space before the wing is the one fault of each entrance. The exits below are
        // well formed and close every pair, so the number of faults equals the number of
        // performers.
        for (int performer = 1; performer <= faults; performer++)
            test += "+ " + std::to_string(performer) + "  " + L + " " + D + "\r\n";
        for (int performer = 1; performer <= faults; performer++)
            test += "- " + std::to_string(performer) + " " + L + "\r\n";
        const std::string file = files.write("test", test), under = "validate: " + file + ": ";
        RunResult run = runTool("validate", {file});
        EXPECT_EQ(run.exitCode, 1);
        std::vector<std::string> shown;
        // Splits the output at line ends; text after the last line end would be dropped.
        for (size_t at = 0, end; (end = run.err.find('\n', at)) != std::string::npos; at = end + 1)
            shown.push_back(run.err.substr(at, end - at));
        // Must stop the test on a mismatch, because the lines below index shown[19] and shown[20].
        ASSERT_EQ(shown.size(), faults == 20 ? 20u : 21u);
        EXPECT_EQ(shown[19].rfind(under + "line 21, column ", 0), 0u);
        if (faults > 20) {
            EXPECT_EQ(shown[20], under + (faults == 21 ? "and 1 more fault" : "and 2 more faults"));
        }
    }
}

} // namespace
