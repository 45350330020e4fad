// The whole check on small tests: each row an input, an output and an answer
// file with the exit code and the exact console report expected, run every
// way (tests/support/checkcases.h).
#include <gtest/gtest.h>

#include "tests/support/checkcases.h"
#include "tests/support/reports.h"
#include "tests/support/run.h"

namespace {

// The programs that the rows are checked with: check() hands both to expectCase, while
// ARunTimeStopWritesNoResultFile starts checkers.checker alone, because it has to name the result
// file itself.
const Checkers checkers = {CHECKER_BINARY, GENERAL_READING_DRIVER};

// The report of an accepted plan that beats the jury. The totals are the plan's final count, then
// the jury's, already in code page 866: a caller converts the Cyrillic part with bytes() and may
// join plain digits to it as they are.
std::string better(const std::string& totals)
{
    return okReport(bytes("Решение лучше чем у жюри: "_cp) + totals);
}

// Each row carries the contents of its three files and no path, so a report that names one of them
// is written with {in} or {ans} in its place.
void check(const CheckCase& c)
{
    expectCase(c, checkers);
}

// One singer enters from the left and leaves to the right.
const std::string oneSinger = bytes("1 1\n+ 1 Л Д\n- 1 П\n"_cp);
// Only the message, because the report around it depends on the file: a presentation error when
// the plan ends early, a failure with the file's name when the input or the answer does.
const std::string unexpectedEnd = bytes("Неожиданный конец файла, ожидалось целое число"_cp);
// A whole report with no file name, unlike the other faults of the input file: the line was read
// without trouble and only its second word is no number.
const std::string badPerformer = failureReport("Неверный номер артиста в тесте"_cp);

// Two sums decide. The starting counts are compared with the jury's total before any entrance
// value is read: 3 + 2 = 5 against 4 is refused even if "abc" follows. The counts left after the
// last event decide whether the plan is better: with a microphone still held, 1 becomes 0 and
// beats 1. A final sum above the jury's is no fault: two exits after one entrance end at 2 against
// 1 and pass. Extra text is looked for only after a replay without faults, but before a better
// total is reported.
const CheckCase verdictCases[] = {
    {"a plan that uses the jury's total", oneSinger, "1 0\n1\n", "1", 0, okReport()},
    {"a plan better than the jury's", oneSinger, "1 0 1", "2", 0, better(bytes("1 м/ф вместо 2"_cp))},
    {"better, then extra text", oneSinger, "1 0 1 x", "2", 2,
     presentationErrorReport("Лишняя информация в выходном файле"_cp)},
    {"blanks and a byte 26 after the last value", oneSinger, "1 0 1 \r\n\t\x1A junk", "1", 0, okReport()},
    {"a byte 26, then junk past the first block", oneSinger, "1 0 1\x1A" + std::string(70000, 'x'), "1", 0, okReport()},
    {"a form feed after the last value", oneSinger, "1 0 1 \f", "1", 2,
     presentationErrorReport("Лишняя информация в выходном файле"_cp)},
    {"too many microphones, refused before the missing values", oneSinger, "3 2", "4", 1,
     wrongAnswerReport("Не оптимально - 5 м/ф вместо 4"_cp)},
    {"too many microphones, refused before a malformed value", oneSinger, "3 2 abc", "4", 1,
     wrongAnswerReport("Не оптимально - 5 м/ф вместо 4"_cp)},
    {"extra text is not looked at after a wrong answer", oneSinger, "1 0 0 junk", "1", 1,
     wrongAnswerReport("Поющий исполнитель вышел без м/ф"_cp)},
    {"no starting counts", oneSinger, " \r\n", "1", 2, presentationErrorReport(unexpectedEnd)},
    {"only one starting count", oneSinger, "1", "1", 2, presentationErrorReport(unexpectedEnd)},
    {"a missing entrance value", oneSinger, "1 0", "1", 2, presentationErrorReport(unexpectedEnd)},
    {"a starting count that is not an integer", oneSinger, "1.0 0 1", "1", 2,
     presentationErrorReport("Вместо \"1.0\" ожидалось целое число"_cp)},
    {"a starting count of 256 characters", oneSinger, std::string(256, '1'), "1", 2,
     presentationErrorReport("Слишком длинная строка во входном файле"_cp)},
    {"an empty answer file", oneSinger, "1 0 1", "", 5, failureReport(unexpectedEnd, "{ans}")},
    {"a malformed answer file", oneSinger, "1 0 1", "one", 5,
     failureReport("Вместо \"one\" ожидалось целое число"_cp, "{ans}")},
    {"an entrance value of 2, before the singer test", oneSinger, "1 0 2", "1", 2,
     presentationErrorReport("Встретилось число, отличное от 0 и 1: 2"_cp)},
    {"an entrance value of -1", oneSinger, "1 0 -1", "1", 2,
     presentationErrorReport("Встретилось число, отличное от 0 и 1: -1"_cp)},
    {"a singer without a microphone", oneSinger, "1 0 0", "1", 1,
     wrongAnswerReport("Поющий исполнитель вышел без м/ф"_cp)},
    {"a left wing short", oneSinger, "0 1 1", "1", 1, wrongAnswerReport("Слева недостаток м/ф в момент 1"_cp)},
    {"both wings negative: the left one is tested first", oneSinger, "-1 -1 1", "1", 1,
     wrongAnswerReport("Слева недостаток м/ф в момент 1"_cp)},
    {"moments count exits: a right wing short at moment 3", bytes("0 2\n+ 1 П Н\n- 1 Л\n+ 2 П Д\n- 2 П"_cp), "0 1 1 1",
     "1", 1, wrongAnswerReport("Справа недостаток м/ф в момент 3"_cp)},
    {"a microphone carried from the left wing to the right", bytes("0 2\n+ 1 Л Д\n- 1 П\n+ 2 П Д\n- 2 Л"_cp), "1 0 1 1",
     "1", 0, okReport()},
    {"a non-singer may take a microphone or not", bytes("0 2\n+ 1 Л Н\n- 1 Л\n+ 2 Л Н\n- 2 Л"_cp), "1 0 1 0", "1", 0,
     okReport()},
    {"a wing left at 0 passes; the next taking there fails", bytes("0 2\n+ 1 Л Д\n+ 2 Л Д\n- 1 Л\n- 2 Л"_cp), "1 0 1 1",
     "1", 1, wrongAnswerReport("Слева недостаток м/ф в момент 2"_cp)},
    {"an exit puts one back before the next entrance", bytes("0 2\n+ 1 Л Д\n- 1 Л\n+ 2 Л Д\n- 2 Л"_cp), "1 0 1 1", "1",
     0, okReport()},
    {"a microphone still held is missing from the final sum", bytes("0 1\n+ 1 Л Н\n+ 2 П Н"_cp), "1 0 1 0", "1", 0,
     better(bytes("0 м/ф вместо 1"_cp))},
    {"two exits after one entrance bring two microphones", bytes("0 2\n+ 1 Л Н\n- 1 Л\n- 1 Л\n- 7 П"_cp), "1 0 1", "1",
     0, okReport()},
    {"a singer without a microphone before a wing short from the start", bytes("1 1\n+ 1 П Д\n- 1 П"_cp), "-1 0 0", "1",
     1, wrongAnswerReport("Поющий исполнитель вышел без м/ф"_cp)},
    {"a wing short from the start is found at the first entrance, after an exit", bytes("1 1\n- 1 Л\n+ 1 Л Д"_cp),
     "-1 0 1", "1", 1, wrongAnswerReport("Слева недостаток м/ф в момент 2"_cp)},
    {"the second exit still holds the microphone: the next singers find it",
     bytes("0 3\n+ 1 Л Д\n- 1 П\n- 1 П\n+ 2 П Д\n+ 3 П Д\n- 2 Л"_cp), "1 0 1 1 1", "1", 0, okReport()},
    {"no entrance: the wings are never tested", "5 0", "-3 0", "0", 0, better("-3" + bytes(" м/ф вместо 0"_cp))},
    {"a negative pair count reads no event line", "5 -2\n+ junk", "0 0", "0", 0, okReport()},
};

// After the pair count any blanks are skipped, but inside an event line only spaces separate
// words. So "\t+ 2 Л Д" on a later line has the first word "\t+", which is not "+" and makes an
// exit; that test has one entrance, and "1 0 1" is a full plan. Words count only when they match
// exactly: anything but "+" is an exit, anything but Л the right wing, anything but Д no song.
// With "+ 1 " of 4 characters, 251 more make the longest line allowed, 255, and 252 more make one
// too many.
const CheckCase inputCases[] = {
    {"several spaces around and between fields", bytes("1 1\n   +   1   Л   Д  \n -  1  П \n"_cp), "1 0 1", "1", 0,
     okReport()},
    {"CR LF, lone CR and lone LF line ends", bytes("1 2\r\n+ 1 Л Д\r- 1 Л\n+ 2 Л Д\r\n- 2 Л"_cp), "1 0 1 1", "1", 0,
     okReport()},
    {"the first event line on the number's line", bytes("1 1 + 1 Л Д\n- 1 Л"_cp), "1 0 1", "1", 0, okReport()},
    {"blanks and a tab before the first event line", bytes("1 1\n\n \t+ 1 Л Д\n- 1 Л"_cp), "1 0 1", "1", 0, okReport()},
    {"a tab does not separate fields", bytes("1 1\n+\t7 Л Д\n- 7 Л"_cp), "1 0", "1", 5, badPerformer},
    {"a leading tab on a later line makes an exit", bytes("1 2\n+ 1 Л Д\n\t+ 2 Л Д\n- 1 Л\n- 2 Л"_cp), "1 0 1", "1", 0,
     okReport()},
    {"an exit line may stop after field 3: the right wing", bytes("1 2\n+ 1 Л Д\n- 1\n+ 2 П Д\n- 2 П"_cp), "1 0 1 1",
     "1", 0, okReport()},
    {"a missing fourth field: not a singer", bytes("1 1\n+ 1 Л\n- 1 Л"_cp), "1 0 0", "1", 0, okReport()},
    {"a wing of Д is the right wing, and a missing fourth field no song", bytes("1 1\n+ 1 Д\n- 1 Л"_cp), "1 1 0", "2",
     0, okReport()},
    {"an entrance of two fields is at the right wing, whatever the next line begins with", bytes("1 1\n+ 1\nЛ 1 Л"_cp),
     "1 0 1", "1", 1, wrongAnswerReport("Справа недостаток м/ф в момент 1"_cp)},
    {"an entrance of three fields split word by word sings not, whatever the next line begins with",
     bytes("1 1\n+  1 Л\nД 1 Л"_cp), "1 0 0", "1", 0, okReport()},
    {"a fifth field is ignored", bytes("1 1\n+ 1 Л Д Д\n- 1 Л ignored"_cp), "1 0 0", "1", 1,
     wrongAnswerReport("Поющий исполнитель вышел без м/ф"_cp)},
    {"a lower-case л is the right wing", bytes("1 1\n+ 1 л Д\n- 1 Л"_cp), "1 0 1", "1", 1,
     wrongAnswerReport("Справа недостаток м/ф в момент 1"_cp)},
    {"a UTF-8 Л is the right wing", "1 1\n+ 1 \xD0\x9B \x84\n- 1 \x8B", "1 0 1", "1", 1,
     wrongAnswerReport("Справа недостаток м/ф в момент 1"_cp)},
    {"a longer word is not Д", bytes("1 1\n+ 1 Л Да\n- 1 Л"_cp), "1 0 0", "1", 0, okReport()},
    {"a plus sign with more is an exit", bytes("1 1\n++ 1 Л Д\n- 1 Л"_cp), "1 0", "1", 0, okReport()},
    {"a hexadecimal performer number", bytes("1 1\n+ $A Л Д\n- 10 Л"_cp), "1 0 1", "1", 0, okReport()},
    {"a performer number with a letter", bytes("1 1\n+ 4x Л Д"_cp), "1 0 1", "1", 5, badPerformer},
    {"a missing performer number", bytes("1 1\n+\n- 1 Л"_cp), "1 0 1", "1", 5, badPerformer},
    {"LF CR is two line ends, with an empty line between", bytes("1 1\n+ 1 Л Д\n\r- 1 Л"_cp), "1 0 1", "1", 5,
     badPerformer},
    {"an empty line between event lines", bytes("1 1\n+ 1 Л Д\n\n- 1 Л"_cp), "1 0 1", "1", 5, badPerformer},
    {"fewer event lines than the pair count", bytes("1 2\n+ 1 Л Д\n- 1 Л"_cp), "1 0 1", "1", 5, badPerformer},
    {"an event line of 256 characters", "1 1\n+ 1 " + std::string(252, 'x') + "\n- 1 L", "1 0 1", "1", 5,
     failureReport("Слишком длинная строка во входном файле"_cp, "{in}")},
    {"an event line of 255 characters", "1 1\n+ 1 " + std::string(251, 'x') + "\n- 1 L", "1 0 1", "1", 1,
     wrongAnswerReport("Справа недостаток м/ф в момент 1"_cp)},
    {"an empty input file", "", "1 0 1", "1", 5, failureReport(unexpectedEnd, "{in}")},
    {"a malformed pair count", "1 2x", "1 0 1", "1", 5,
     failureReport("Вместо \"2x\" ожидалось целое число"_cp, "{in}")},
};

TEST(CheckerTest, Verdicts)
{
    for (const CheckCase& c : verdictCases)
        check(c);
}

TEST(CheckerTest, InputFile)
{
    for (const CheckCase& c : inputCases)
        check(c);
}

// Performer 1 takes a microphone at a wing and leaves to it twice, which
// puts one microphone more there than the plan started with (the flag is
// never cleared); then performer 2 enters at the wing given last.
std::string leavesTwice(const char* wing, const char* lastEntrance)
{
    // The arguments are code page 866 bytes. The last entrance may hold a song after its wing, as
    // "\x8b \x84" does, to make performer 2 a singer.
    const std::string w = bytes(shortTextOf(wing));
    // Two pairs call for four event lines, and the second exit of performer 1 takes the place of
    // performer 2's exit, so the number of lines still agrees. Performer 1 has no fourth word and
    // so does not sing. The last entrance is event 4, the moment that a shortage there reports.
    return "0 2\r\n+ 1 " + w + "\r\n- 1 " + w + "\r\n- 1 " + w + "\r\n+ 2 " + bytes(shortTextOf(lastEntrance)) + "\r\n";
}

// Counts are exact: values at the 32-bit edges neither wrap nor stop the run.
TEST(CheckerTest, CountsAtThe32BitEdges)
{
    // Starting from 2147483647 on the wing used, the entrance takes one and the two exits bring
    // back two: 2147483646, 2147483647, 2147483648. The last entrance is replayed with the count
    // already past 32 bits.
    const std::string leftTwice = leavesTwice("\x8b", "\x8b"), rightTwice = leavesTwice("\x8f", "\x8f");
    // The totals are picked so that wrapping would change the verdict. 2147483647 + 1 wrapped
    // would be negative and look better than the jury's total instead of worse; -2147483648 twice
    // wrapped would be 0, equal to the jury's 0, and lose the "better" report. The rows on the
    // input "1 0" have no events, so negative counts reach the final comparison without a wing
    // being tested. Where the left count starts at -2147483648, the faults of the value itself, a
    // 2 or a singer's 0, are still reported ahead of the shortage.
    const CheckCase cases[] = {
        {"a starting sum above 32 bits", oneSinger, "2147483647 1", "2147483647", 1,
         wrongAnswerReport("Не оптимально - 2147483648 м/ф вместо 2147483647"_cp)},
        {"the largest counts pass", oneSinger, "2147483647 0 1", "2147483647", 0, okReport()},
        {"the largest total in hexadecimal", oneSinger, "$7FFFFFFF 0 1", "2147483647", 0, okReport()},
        // A count pushed past 2147483647 by a performer who leaves twice.
        {"the left count past 32 bits passes", leftTwice, "2147483647 0 1 0", "2147483647", 0, okReport()},
        {"the right count past 32 bits passes", rightTwice, "0 2147483647 1 0", "2147483647", 0, okReport()},
        {"extra text after a count past 32 bits", leftTwice, "2147483647 0 1 0 x", "2147483647", 2,
         presentationErrorReport("Лишняя информация в выходном файле"_cp)},
        {"a value missing after a count past 32 bits", leftTwice, "2147483647 0 1", "2147483647", 2,
         presentationErrorReport(unexpectedEnd)},
        {"a value of 2 after a count past 32 bits", leftTwice, "2147483647 0 1 2", "2147483647", 2,
         presentationErrorReport("Встретилось число, отличное от 0 и 1: 2"_cp)},
        {"no number after a count past 32 bits", leftTwice, "2147483647 0 1 y", "2147483647", 2,
         presentationErrorReport("Вместо \"y\" ожидалось целое число"_cp)},
        {"a singer without a microphone after a count past 32 bits", leavesTwice("\x8b", "\x8b \x84"),
         "2147483647 0 1 0", "2147483647", 1, wrongAnswerReport("Поющий исполнитель вышел без м/ф"_cp)},
        {"the right wing short beside a left count past 32 bits", leavesTwice("\x8b", "\x8f"), "2147483647 0 1 1",
         "2147483647", 1, wrongAnswerReport("Справа недостаток м/ф в момент 4"_cp)},
        {"the left wing short beside a right count past 32 bits", leavesTwice("\x8f", "\x8b"), "0 2147483647 1 1",
         "2147483647", 1, wrongAnswerReport("Слева недостаток м/ф в момент 4"_cp)},
        // A count below -2147483648, and a total that is.
        {"a taking from -2147483648 is a shortage", oneSinger, "-2147483648 0 1", "0", 1,
         wrongAnswerReport("Слева недостаток м/ф в момент 1"_cp)},
        {"a value of 2 at -2147483648, before any move", oneSinger, "-2147483648 0 2", "0", 2,
         presentationErrorReport("Встретилось число, отличное от 0 и 1: 2"_cp)},
        {"a singer without a microphone at -2147483648", oneSinger, "-2147483648 0 0", "0", 1,
         wrongAnswerReport("Поющий исполнитель вышел без м/ф"_cp)},
        {"a value missing at -2147483648", oneSinger, "-2147483648 0", "0", 2, presentationErrorReport(unexpectedEnd)},
        {"a starting sum below 32 bits", "1 0", "-2147483648 -2147483648", "0", 0,
         better("-4294967296" + bytes(" м/ф вместо 0"_cp))},
        {"a sum just below 32 bits against the lowest total", "1 0", "-2147483648 -1", "-2147483648", 0,
         better("-2147483649" + bytes(" м/ф вместо -2147483648"_cp))},
        {"extra text after a sum below 32 bits", "1 0", "-2147483648 -1 x", "0", 2,
         presentationErrorReport("Лишняя информация в выходном файле"_cp)},
        {"the lowest counts against the lowest total", "1 0", "-2147483648 0", "-2147483648", 0, okReport()},
    };
    for (const CheckCase& c : cases)
        check(c);
}

// The fast replay holds a count only up to 2147483647, and each exit may put
// a microphone back: it replays only from counts that the test's exits
// cannot carry past that. Performer 1 takes a microphone in one wing and
// leaves twice to the other, which climbs by two; the last entrance takes
// none. Padded, both values are taken ahead of the replay, and a replay
// started one count too high would lose the last of them.
TEST(CheckerTest, CountsAtTheFastReplaysBound)
{
    // With two exits the highest start that stays in range is 2147483645, which ends at exactly
    // 2147483647; 2147483646 ends one past it. The single microphone on the other wing is what
    // performer 1 takes, and it keeps the starting sum at 2147483647 at most, so no row is refused
    // before the replay.
    const std::string toTheRight = bytes("0 2\r\n+ 1 Л\r\n- 1 П\r\n- 1 П\r\n+ 2 Л\r\n"_cp);
    // The mirror of the test above, since each wing has its own count: here the right wing lends
    // the one microphone and the left one climbs.
    const std::string toTheLeft = bytes("0 2\r\n+ 1 П\r\n- 1 Л\r\n- 1 Л\r\n+ 2 П\r\n"_cp);
    // The plain report is due in every row. In the first, the final counts are 0 and 2147483647,
    // which equal the jury's total although the starting sum was one below it; in the second they
    // end above it, which is no fault.
    const CheckCase cases[] = {
        {"the right count climbs to 2147483647", toTheRight, "1 2147483645 1 0", "2147483647", 0, okReport()},
        {"the right count climbs past it", toTheRight, "1 2147483646 1 0", "2147483647", 0, okReport()},
        {"the left count climbs to 2147483647", toTheLeft, "2147483645 1 1 0", "2147483647", 0, okReport()},
        {"the left count climbs past it", toTheLeft, "2147483646 1 1 0", "2147483647", 0, okReport()},
    };
    for (const CheckCase& c : cases)
        check(c);
}

// A test that declares declared pairs and holds written of them, each an
// entrance and an exit of one performer by the two lines of lineOfPair.
std::string pairs(int declared, int written, const std::string& lineOfPair)
{
    // The declared count goes in as given, even when fewer pairs follow, so that a test can
    // promise more events than it holds.
    std::string input = "0 " + std::to_string(declared) + "\n";
    for (int i = 1; i <= written; i++) {
        char line[64];
        // The text is a printf format and must hold exactly two %d, both filled with the same
        // performer. Numbers run from 1 to 1000, the last that the microphone table accepts: pair
        // 1 gets performer 2, pair 999 gets 1000 and pair 1000 starts again at 1. The longest pair
        // used here takes about 20 bytes of the 64; a longer one would be cut without notice.
        snprintf(line, sizeof line, lineOfPair.c_str(), i % 1000 + 1, i % 1000 + 1);
        input += line;
    }
    return input;
}

// Each value brings its own blank in front, as " 1" or "\n1" does; without it the values would run
// together into one number.
std::string plan(const std::string& start, int count, const char* value)
{
    std::string output = start;
    for (int i = 0; i < count; i++)
        output += value;
    return output;
}

// Faults of the jury's files that the event table or a performer number cannot
// hold stop the run with one line on standard output and no result file.
TEST(CheckerTest, RunTimeStops)
{
    const std::string lineOfPair = bytes("+ %d Л Д\n- %d Л\n"_cp);
    // The numbers lie just past a limit. 32768 is one above the largest signed 16-bit value. 1025
    // is 1024 + 1, so keeping only its low ten bits would turn it into performer 1 and let the
    // test pass. 1073741824 doubled is 2147483648, one too many, and -1073741825 doubled is
    // -2147483650, below -2147483648. The last row holds 6000 event lines where 6002 are due: the
    // stop has to come from the full table at event 6001, before the absent line can be reported
    // as a bad performer number.
    const CheckCase cases[] = {
        {"a performer number beyond 16 bits", bytes("1 1\n+ 32768 Л Д"_cp), "1 0 1", "1", 201,
         "Runtime error 201 at events[moment].performer.\r\n"},
        {"a performer number of 0", bytes("1 1\n+ 0 Л Д\n- 0 Л"_cp), "1 0 1", "1", 201,
         "Runtime error 201 at hasMicrophone[performer].\r\n"},
        {"an exit of performer 1001", bytes("1 1\n+ 1 Л Д\n- 1001 Л"_cp), "1 0 1", "1", 201,
         "Runtime error 201 at hasMicrophone[performer].\r\n"},
        {"an entrance of performer 1025, past ten bits", bytes("1 1\n+ 1025 Л Д\n- 1025 Л"_cp), "1 0 1", "1", 201,
         "Runtime error 201 at hasMicrophone[performer].\r\n"},
        {"a pair count whose double leaves 32 bits", "1 1073741824\n", "1 0", "1", 215,
         "Runtime error 215 at eventCount.\r\n"},
        {"a pair count whose double leaves 32 bits below", "1 -1073741825\n", "1 0", "1", 215,
         "Runtime error 215 at eventCount.\r\n"},
        {"3001 pairs stop after the 6000th line", pairs(3001, 3000, lineOfPair), "1 0", "1", 201,
         "Runtime error 201 at events[moment].\r\n"},
    };
    for (const CheckCase& c : cases)
        check(c);
}

TEST(CheckerTest, ARunTimeStopWritesNoResultFile)
{
    Scratch files;
    // Run directly, with the paths in the order input, output, answer, result, since this test
    // must look at the result path afterwards. Nothing here creates that file, so finding it would
    // mean that the run did.
    RunResult run =
        runProgram(checkers.checker, {"checker", files.write("in", bytes("1 1\n+ 0 Л Д\n- 0 Л"_cp)),
                                      files.write("out", "1 0 1"), files.write("ans", "1"), files.path("result")});
    EXPECT_EQ(run.exitCode, 201);
    EXPECT_EQ(run.out, "Runtime error 201 at hasMicrophone[performer].\r\n");
    EXPECT_FALSE(readFileIfAny(files.path("result")));
}

// 3000 pairs make 6000 events, as many as the event table holds; RunTimeStops shows that one more
// pair stops the run.
TEST(CheckerTest, TheLargestTestIsReadInFull)
{
    // The left count falls from 3000 to 0 while the right one climbs to 3000, so the final sum
    // equals the jury's total. Performer numbers repeat after 1000 pairs, each time after that
    // performer has left.
    check({"3000 singers each carry a microphone to the right", pairs(3000, 3000, bytes("+ %d Л Д\n- %d П\n"_cp)),
           plan("3000 0", 3000, " 1"), "3000", 0, okReport()});
    // One microphone serves everyone: the left count goes 1, 0, 1 in every pair. Line ends
    // separate the values here, where the row above uses spaces.
    check({"3000 singers back to the left", pairs(3000, 3000, bytes("+ %d Л Д\n- %d Л\n"_cp)), plan("1 0", 3000, "\n1"),
           "1", 0, okReport()});
    // The 3000th entrance finds no value. The wings are in order up to there, so only the early
    // end can fail the plan.
    check({"the last entrance value is missing", pairs(3000, 3000, bytes("+ %d Л Д\n- %d Л\n"_cp)),
           plan("1 0", 2999, " 1"), "1", 2, presentationErrorReport(unexpectedEnd)});
}

// The plan's values are replayed in batches taken ahead of the replay, 64 at
// most, never more than the entrances left: a fault at the first or last
// value of a batch, or just after one, ends the run as anywhere else, in
// each layout of the values that a batch takes in its own way.
struct LongPlan {
    // Whole file contents, ready for a row. withValue and withPair return changed copies and leave
    // the plan as it was, so one plan serves many rows.
    std::string input, output;
    std::string between; // the blanks before each entrance value
};

// Pairs of a singer entering from the left and leaving to it: a plan of one
// microphone, every value 1.
LongPlan singersToTheLeft(int pairs, const std::string& between)
{
    // withValue counts on the three characters of "1 0" and on each value being a single "1". The
    // performer is the pair's own number, which keeps every pair's text unique for withPair and
    // limits the pairs to 1000.
    LongPlan p{"0 " + std::to_string(pairs) + "\n", "1 0", between};
    for (int i = 1; i <= pairs; i++) {
        p.input += bytes("+ "_cp) + std::to_string(i) + bytes(" Л Д\n- "_cp) + std::to_string(i) + bytes(" Л\n"_cp);
        p.output += between + "1";
    }
    return p;
}

// The plan with the value of entrance k replaced.
std::string withValue(const LongPlan& p, int k, const std::string& value)
{
    std::string output = p.output;
    // Skips the 3 characters of the starting counts, the k - 1 values before with their blanks,
    // and the blanks of value k. For k = 2 and CR LF that is 3 + 1 * 3 + 2 = 8, the second "1" of
    // "1 0\r\n1\r\n1". The new value may have any length, but the plan must still be the one
    // singersToTheLeft made.
    return output.replace(3 + static_cast<size_t>(k - 1) * (p.between.size() + 1) + p.between.size(), 1, value);
}

// The test with the two lines of pair k replaced.
std::string withPair(const LongPlan& p, int k, const std::string& entrance, const std::string& exit)
{
    const std::string n = std::to_string(k);
    const std::string pair = bytes("+ "_cp) + n + bytes(" Л Д\n- "_cp) + n + bytes(" Л\n"_cp);
    std::string input = p.input;
    // The space after the number keeps pair 1 from matching in pair 10. The pair must exist: a
    // search that finds nothing would make replace throw. Two lines are replaced by two, so the
    // moments of all other events stay the same. The new lines are given without their line ends.
    return input.replace(input.find(pair), pair.size(), entrance + "\n" + exit + "\n");
}

// Code page 866: Л 8B, П 8F, Д 84, Н 8D. K stands for the pair's performer.
std::string lineOf(const char* words, int k)
{
    // Every capital K, L, R, S and N is replaced, so the words may use them only as marks. Digits
    // and code page 866 bytes are none of these letters, and no step changes what an earlier one
    // put in. For k = 64, "+ K R N" becomes "+ 64 П Н".
    return replaceAll(
        replaceAll(replaceAll(replaceAll(replaceAll(words, "K", std::to_string(k)), "L", "\x8b"), "R", "\x8f"), "S",
                   "\x84"),
        "N", "\x8d");
}

TEST(CheckerTest, FaultsAroundTheReplaysBatches)
{
    // Two full batches of 64 and a shorter one of 22, so the last entrance is also tested at the
    // end of a batch that is not full.
    const int pairs = 150;
    const char* const layouts[] = {" ", "\r\n", "\n", " \t "};
    for (const char* between : layouts) {
        SCOPED_TRACE(testing::PrintToString(std::string(between)));
        const LongPlan p = singersToTheLeft(pairs, between);
        check({"the whole plan", p.input, p.output, "1", 0, okReport()});
        // The first two values, those on both sides of 64 and of 128, where full batches end, and
        // the last one of the plan.
        for (int k : {1, 2, 63, 64, 65, 66, 127, 128, 129, pairs}) {
            SCOPED_TRACE("entrance " + std::to_string(k));
            // Events are counted, not entrances: entrance k follows k - 1 whole pairs, so it is
            // event 2k - 1, for instance 127 for entrance 64.
            const ShortText moment = shortTextOf(std::to_string(2 * k - 1).c_str());
            // Before each entrance the left wing holds 1 and the right one 0. That is why an
            // entrance moved to the right wing runs short at once, and why its performer is made a
            // non-singer with the value 1 kept. "01" is still the number 1 and must pass, although
            // it is not the single digit that the values around it are.
            const CheckCase cases[] = {
                {"a singer without a microphone", p.input, withValue(p, k, "0"), "1", 1,
                 wrongAnswerReport("Поющий исполнитель вышел без м/ф"_cp)},
                {"a value of 2", p.input, withValue(p, k, "2"), "1", 2,
                 presentationErrorReport("Встретилось число, отличное от 0 и 1: 2"_cp)},
                {"a value of two digits", p.input, withValue(p, k, "01"), "1", 0, okReport()},
                {"a value that is no number", p.input, withValue(p, k, "x"), "1", 2,
                 presentationErrorReport("Вместо \"x\" ожидалось целое число"_cp)},
                {"the right wing short", withPair(p, k, lineOf("+ K R N", k), lineOf("- K L", k)), p.output, "1", 1,
                 wrongAnswerReport("Справа недостаток м/ф в момент "_cp + moment)},
                {"an entrance of a performer outside the table",
                 withPair(p, k, lineOf("+ 1001 L S", k), lineOf("- K L", k)), p.output, "1", 201,
                 "Runtime error 201 at hasMicrophone[performer].\r\n"},
                {"an exit of a performer outside the table", withPair(p, k, lineOf("+ K L S", k), lineOf("- 0 L", k)),
                 p.output, "1", 201, "Runtime error 201 at hasMicrophone[performer].\r\n"},
            };
            for (const CheckCase& c : cases)
                check(c);
            // The microphone goes to the right: the next entrance finds the
            // left wing short.
            const std::string toTheRight = withPair(p, k, lineOf("+ K L S", k), lineOf("- K R", k));
            // Entrance k + 1 is event 2k + 1: after entrance 64 at moment 127 and its exit at 128,
            // the shortage comes at 129. The last pair is left out because no entrance follows it
            // to find the wing empty.
            if (k < pairs)
                check({"the left wing short after an exit to the right", toTheRight, p.output, "1", 1,
                       wrongAnswerReport("Слева недостаток м/ф в момент "_cp +
                                         shortTextOf(std::to_string(2 * k + 1).c_str()))});
        }
        // One value more than the entrances is extra output, and one fewer a
        // missing value, wherever the batches end.
        for (int count : {63, 64, 65, 71, 72, 128}) {
            // Counts around one full batch, exactly two of them at 128, and 71 and 72, which leave
            // 7 and 8 values after a first batch of 64.
            SCOPED_TRACE(std::to_string(count) + " pairs");
            const LongPlan q = singersToTheLeft(count, between);
            // The blanks go in front of the added value too; without them it would join the last
            // one as "11" and be reported as a wrong value instead of extra text.
            check({"a value after the last entrance", q.input, q.output + between + "1", "1", 2,
                   presentationErrorReport("Лишняя информация в выходном файле"_cp)});
            // Only the digit is cut off. The blanks before it stay, so the plan ends in blanks at
            // the point where a number is still due.
            check({"the last value missing", q.input, q.output.substr(0, q.output.size() - 1), "1", 2,
                   presentationErrorReport(unexpectedEnd)});
        }
    }
}

TEST(CheckerTest, TheBundledExamples)
{
    // Each name is a folder below EXAMPLES_DIR. The exit code is kept here because expected.txt
    // holds only the console report.
    const std::pair<const char*, int> examples[] = {
        {"ok", 0}, {"better", 0}, {"shortage", 1}, {"singer", 1}, {"too-many", 1}, {"format", 2},
    };
    for (const auto& [name, exitCode] : examples) {
        std::string dir = std::string(EXAMPLES_DIR) + "/" + name + "/";
        // A file that cannot be read becomes the text "<missing>", so the row still runs and shows
        // the loss as a mismatch: as an input, for example, that text is no number and ends with
        // 5, a code that no example expects.
        auto file = [&](const char* which) { return readFileIfAny(dir + which).value_or("<missing>"); };
        check({name, file("input.txt"), file("output.txt"), file("answer.txt"), exitCode, file("expected.txt")});
    }
}

} // namespace
