// The validator's reading of a test: the one form, each fault told once, at
// its place, named as what it is, with what the checker makes of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "jury/testfiles/generator.h"
#include "jury/testfiles/testfile.h"

namespace {

// A test written in UTF-8 here, in code page 866 as the checker reads it.
std::string cp(const std::string& utf8)
{
    std::string out;
    // Steps through bytes, not letters. A Cyrillic letter takes two bytes in the source and one in
    // the result, so "+ 1 Л Д" goes from 9 bytes to 7. The columns in the expected messages count
    // the resulting bytes.
    for (size_t i = 0; i < utf8.size(); i++) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        // D0 and D1 lead the two-byte forms of U+0400 to U+047F. Other bytes pass through
        // unchanged, which lets a case mix raw bytes such as \x1A, \xCB or \xE2\x80\x93 with
        // readable Cyrillic. A raw \xD0 or \xD1 cannot be passed this way: it would be taken for a
        // lead and joined with the byte after it.
        if (lead != 0xD0 && lead != 0xD1) {
            out += utf8[i];
            continue;
        }
        // Five bits come from the lead and six from the byte after it. "Д" is D0 94: 0x10 shifted
        // by six gives 0x400, and 0x14 makes it 0x414. The ++i consumes the second byte, so that
        // the loop's own step moves on to the next letter.
        const int point = (lead & 0x1F) << 6 | (static_cast<uint8_t>(utf8[++i]) & 0x3F);
        // Code page 866 keeps the alphabet in two runs, "А" to "п" at 0x80 to 0xAF and "р" to "я"
        // at 0xE0 to 0xEF, with other symbols between them; hence the two bases. "Д" (0x414)
        // becomes 0x84 and "р" (0x440) becomes 0xE0. The arithmetic holds for U+0410 to U+044F, so
        // the letters of a test must stay in that range.
        out += static_cast<char>(point < 0x440 ? 0x80 + (point - 0x410) : 0xE0 + (point - 0x440));
    }
    return out;
}

// Takes the bytes exactly as the validator would get them, so the caller converts with cp first,
// or leaves that out to test another encoding. The messages come back in the order of the faults
// and are compared with literals of this source file, so their Cyrillic is UTF-8 and must not go
// through cp. An empty result means that the test was accepted.
std::vector<std::string> described(const std::string& bytes)
{
    std::vector<std::string> lines;
    // The range names the data member of the result directly, which keeps a returned temporary
    // alive for the whole loop. Fetching the faults through a function called on that temporary
    // would not, before C++23.
    for (const Fault& fault : readTestFile(bytes).faults)
        lines.push_back(describe(fault));
    return lines;
}

const std::string ok = "1 1\r\n+ 1 Л Д\r\n- 1 Л\r\n";

// One row of the table below, filled in by position, so the order of the fields matters.
struct BrokenTest {
    // Only a label, printed when the row fails; it takes no part in the comparison.
    const char* fault;
    // The raw file, line ends included. A hexadecimal escape swallows all the hexadecimal digits
    // that follow it, so a digit straight after one must be escaped too: the "1" after the UTF-8
    // minus sign is written \x31, since \x921 would be read as a single escape.
    std::string bytes;
    std::vector<std::string> messages; // every fault, in order
};

// Each fault once, in the jury's words, with what the checker makes of it.
TEST(ValidatorTest, TellsEachFaultOnceWithWhatTheCheckerMakesOfIt)
{
    // Shared by rows where the lines run out and by rows where a performer number cannot be read,
    // such as "4x", since the checker gives both the same message. The rows with a byte 26 already
    // have the checker as their subject, so they use substr(12) to cut off "the checker ", which
    // is 12 characters long, and go on from "fails the test".
    const std::string tooFew = "the checker fails the test: \"Неверный номер артиста в тесте\"";
    const BrokenTest cases[] = {
        // the bytes of a line: one fault, which stands for the whole line
        {"a tab between fields",
         cp("1 1\r\n+\t1 Л Д\r\n- 1 Л\r\n"),
         {"line 2, column 2: expected a space, found a tab; " + tooFew}},
        {"a tab at the end of an entrance",
         cp("1 1\r\n+ 1 Л Д\t\r\n- 1 Л\r\n"),
         {"line 2, column 8: expected no tab, found a tab; the checker reads it as silent, not singing"}},
        {"a tab before the first event line",
         cp("1 1\r\n\t+ 1 Л Д\r\n- 1 Л\r\n"),
         {"line 2, column 1: expected no tab, found a tab; the checker reads the same"}},
        {"a byte-order mark",
         cp("\xEF\xBB\xBF" + ok),
         {"line 1, column 1: expected code page 866 text, found a UTF-8 byte-order mark (EF BB BF); the checker "
          "fails the test: \"Вместо \"я\\xBB\\xBF1\" ожидалось целое число\""}},
        {"a byte 26 after the last line",
         cp(ok + "\x1A"),
         {"line 4, column 1: expected the end of the file, found byte 26 (Ctrl-Z); the checker stops reading here "
          "and reads the same"}},
        {"a byte 26 ending the last line",
         cp("1 1\r\n+ 1 Л Д\r\n- 1 Л\x1A\x1A"),
         {"line 3, column 6: expected CR LF, found byte 26 (Ctrl-Z); the checker stops reading here and reads the "
          "same"}},
        {"a byte 26 before the last line",
         cp("1 1\r\n+ 1 Л Д\r\n\x1A- 1 Л\r\n"),
         {"line 3, column 1: expected code page 866 text, found byte 26 (Ctrl-Z); the checker stops reading here "
          "and then " +
          tooFew.substr(12)}},
        {"a byte 26 inside a field",
         cp("1 1\r\n+ 1 Л \x1AД\r\n- 1 Л\r\n"),
         {"line 2, column 7: expected code page 866 text, found byte 26 (Ctrl-Z); the checker stops reading here "
          "and then " +
          tooFew.substr(12)}},
        {"a line of 255 bytes",
         cp("1 1\r\n+ 1 Л Д" + std::string(248, ' ') + "\r\n- 1 Л\r\n"),
         {"line 2, column 8: expected no space at the end of a line, found 248 spaces; the checker reads the "
          "same"}},
        {"a line of 256 bytes",
         cp("1 1\r\n+ 1 Л Д" + std::string(249, ' ') + "\r\n- 1 Л\r\n"),
         {"line 2, column 256: expected at most 255 bytes in a line, found 256 bytes; the checker fails the test: "
          "\"Слишком длинная строка во входном файле\""}},

        // words in another encoding or alphabet
        {"UTF-8 letters",
         "1 1\r\n+ 1 Л Д\r\n" + cp("- 1 П\r\n"),
         {"line 2, column 5: expected \"Л\" or \"П\", found UTF-8 \"Л\" (D0 9B); the checker reads it as the right "
          "wing, not the left",
          "line 2, column 8: expected \"Д\" or \"Н\", found UTF-8 \"Д\" (D0 94); the checker reads it as silent, "
          "not singing"}},
        {"code page 1251 letters",
         cp("1 1\r\n+ 1 \xCB \xCD\r\n- 1 \xCF\r\n"),
         {"line 2, column 5: expected \"Л\" or \"П\", found \"Л\" in code page 1251 (CB); the checker reads it as "
          "the right wing, not the left",
          "line 2, column 7: expected \"Д\" or \"Н\", found \"Н\" in code page 1251 (CD); the checker reads it as "
          "silent, as meant",
          "line 3, column 5: expected \"Л\" or \"П\", found \"П\" in code page 1251 (CF); the checker reads it as "
          "the right wing, as meant"}},
        {"KOI8-R letters",
         cp("1 1\r\n+ 1 \xEC \xE4\r\n- 1 Л\r\n"),
         {"line 2, column 5: expected \"Л\" or \"П\", found \"Л\" in KOI8-R (EC); the checker reads it as the right "
          "wing, not the left",
          "line 2, column 7: expected \"Д\" or \"Н\", found \"Д\" in KOI8-R (E4); the checker reads it as silent, "
          "not singing"}},
        {"Latin and lower-case letters",
         cp("1 1\r\n+ 1 L H\r\n- 1 л\r\n"),
         {"line 2, column 5: expected \"Л\" or \"П\", found the Latin \"L\"; the checker reads it as the right "
          "wing, not the left",
          "line 2, column 7: expected \"Д\" or \"Н\", found the Latin \"H\"; the checker reads it as silent, as "
          "meant",
          "line 3, column 5: expected \"Л\" or \"П\", found the lower-case \"л\"; the checker reads it as the right "
          "wing, not the left"}},
        {"a UTF-8 en dash",
         cp("1 1\r\n+ 1 Л Д\r\n\xE2\x80\x93 1 Л\r\n"),
         {"line 3, column 1: expected \"+\" or \"-\", found a UTF-8 en dash (E2 80 93); the checker reads it as an "
          "exit, as meant"}},
        {"a code page 1251 dash and a UTF-8 minus sign",
         cp("1 1\r\n+ 1 Л Д\r\n\x97 \xE2\x88\x92\x31 Л\r\n"),
         {"line 3, column 1: expected \"+\" or \"-\", found an em dash in code page 1251 (97); the checker reads "
          "it as an exit, as meant",
          "line 3, column 3: expected a performer number, 1 to 1000, found UTF-8 \"−1\" (E2 88 92 31); " + tooFew}},
        {"a byte that is a letter elsewhere",
         cp("1 1\r\n+ 1 Л Д\r\n- 1 \xC7\r\n"),
         {"line 3, column 5: expected \"Л\" or \"П\", found byte C7: \"З\" in code page 1251, \"г\" in KOI8-R; the "
          "checker reads it as the right wing"}},

        // the first line and the number of event lines
        {"one number on the first line",
         cp("1\r\n1\r\n+ 1 Л Д\r\n- 1 Л\r\n"),
         {"line 1, column 2: expected two integers separated by a space, found 1 field; the checker reads the "
          "same"}},
        {"one number on the first line, an event line after it",
         cp("1\r\n+ 1 Л Д\r\n- 1 Л\r\n"),
         {"line 1, column 2: expected two integers separated by a space, found 1 field; the checker fails the test "
          "at line 2: \"Вместо \"+\" ожидалось целое число\""}},
        {"no number of event pairs",
         "1\r\n",
         {"line 2, column 1: expected the number of event pairs, found the end of the file; the checker fails the "
          "test: \"Неожиданный конец файла, ожидалось целое число\""}},
        {"an empty file",
         "",
         {"line 1, column 1: expected two integers, the first number and the number of event pairs, found the end "
          "of the file; the checker fails the test: \"Неожиданный конец файла, ожидалось целое число\""}},
        {"more than 3000 pairs",
         "1 3001\r\n",
         {"line 1, column 3: expected the number of event pairs, 0 to 3000, found \"3001\" while the file has 0 "
          "event lines; the checker fails the test at line 2: \"Неверный номер артиста в тесте\""}},
        {"a negative pair count",
         "1 -1\r\n",
         {"line 1, column 3: expected the number of event pairs, 0 to 3000, found \"-1\"; the checker reads no "
          "event line"}},
        {"a pair count in hexadecimal",
         cp("0001 $1\r\n+ 1 Л Д\r\n- 1 Л\r\n"),
         {"line 1, column 1: expected the first number, 0 to 2147483647 in plain decimal, found \"0001\"; the "
          "checker reads it and does not use it",
          "line 1, column 6: expected the number of event pairs, 0 to 3000, found \"$1\"; the checker reads it as "
          "1 pair"}},
        {"a pair count too large for the lines",
         cp("1 3\r\n+ 1 Л Д\r\n- 1 Л\r\n+ 2 Л Н\r\n- 2 П\r\n"),
         {"line 1, column 3: expected the number of event pairs, 0 to 3000, found 3 while the file has 4 event "
          "lines; the checker fails the test at line 6: \"Неверный номер артиста в тесте\""}},
        {"a pair count too small for the lines",
         cp("1 1\r\n+ 1 Л Д\r\n+ 2 Л Н\r\n- 1 Л\r\n- 2 П\r\n"),
         {"line 1, column 3: expected the number of event pairs, 0 to 3000, found 1 while the file has 4 event "
          "lines; the checker reads 2 event lines, up to line 3"}},
        {"a missing exit line",
         cp("1 2\r\n+ 1 Л Д\r\n+ 2 Л Н\r\n- 1 Л\r\n"),
         {"line 5, column 1: expected event line 4 of 4 (the exit of performer 2, on stage since line 3), found "
          "the end of the file; " +
          tooFew}},
        {"text after the first line's numbers",
         cp("1 1 3\r\n+ 1 Л Д\r\n- 1 Л\r\n"),
         {"line 1, column 5: expected the end of the line, found \"3\"; " + tooFew}},

        // the fields of an event line
        {"neither + nor -",
         cp("1 1\r\n* 1 Л Д\r\n- 1 Л\r\n"),
         {"line 2, column 1: expected \"+\" or \"-\", found \"*\"; the checker reads it as an exit"}},
        {"a performer number with a letter",
         cp("1 1\r\n+ 4x Л Д\r\n- 4 Л\r\n"),
         {"line 2, column 3: expected a performer number, 1 to 1000, found \"4x\"; " + tooFew}},
        {"a performer number with a leading zero",
         cp("1 1\r\n+ 01 Л Д\r\n- 1 Л\r\n"),
         {"line 2, column 3: expected a performer number, 1 to 1000, found \"01\"; the checker reads it as "
          "performer 1"}},
        {"performer 1001",
         cp("1 1\r\n+ 1001 Л Д\r\n- 1001 Л\r\n"),
         {"line 2, column 3: expected a performer number, 1 to 1000, found \"1001\"; the checker reads it as "
          "performer 1001, and its replay stops with run-time error 201 when it comes to this event",
          "line 3, column 3: expected a performer number, 1 to 1000, found \"1001\"; the checker reads it as "
          "performer 1001, and its replay stops with run-time error 201 when it comes to this event"}},
        {"performer 1000, the largest",
         cp("1000 1\r\n+ 1000 Л Д\t\r\n- 01000 Л\r\n"),
         {"line 2, column 11: expected no tab, found a tab; the checker reads it as silent, not singing",
          "line 3, column 3: expected a performer number, 1 to 1000, found \"01000\"; the checker reads it as "
          "performer 1000"}},
        {"performer 40000",
         cp("1 1\r\n+ 40000 Л Д\r\n- 40000 Л\r\n"),
         {"line 2, column 3: expected a performer number, 1 to 1000, found \"40000\"; the checker stops with "
          "run-time error 201 as it reads this line",
          "line 3, column 3: expected a performer number, 1 to 1000, found \"40000\"; the checker would stop with "
          "run-time error 201 as it reads this line"}},
        {"an entrance without field 4",
         cp("1 1\r\n+ 1 Л\r\n- 1 Л\r\n"),
         {"line 2, column 6: expected \"Д\" or \"Н\", found the end of the line; the checker reads it as silent"}},
        {"an exit with a field 4",
         cp("1 1\r\n+ 1 Л Д\r\n- 1 Л Н\r\n"),
         {"line 3, column 7: expected the end of the line, found \"Н\"; the checker ignores it"}},
        {"a fifth field",
         cp("1 1\r\n+ 1 Л Д x y\r\n- 1 Л\r\n"),
         {"line 2, column 9: expected the end of the line, found \"x y\"; the checker ignores it"}},

        // the stage; a line that cannot be told explains the fault it would cause
        {"an entrance while on stage",
         cp("1 2\r\n+ 1 Л Д\r\n+ 1 П Н\r\n- 1 Л\r\n- 2 Л\r\n"),
         {"line 3, column 3: expected an entrance of a performer off stage, found performer 1, on stage since line "
          "2; the checker replays both entrances: at his exit only a microphone taken here is put back",
          "line 5, column 3: expected an exit of a performer on stage, found performer 2, who is not on stage; the "
          "checker replays it and puts back no microphone"}},
        {"a second exit",
         cp("1 2\r\n+ 1 Л Д\r\n- 1 Л\r\n- 1 Л\r\n+ 2 Л Н\r\n"),
         {"line 4, column 3: expected an exit of a performer on stage, found performer 1, who is not on stage; the "
          "checker replays it: if his entrance at line 2 took a microphone, it is put back once more",
          "line 5, column 3: expected an exit of every performer before the end, found performer 2, who enters here "
          "and never leaves; the checker replays it: a microphone he takes here is never put back"}},
        {"an entrance whose performer cannot be read",
         cp("1 2\r\n+ 1 Л Д\r\n+ x П Н\r\n- 1 Л\r\n- 2 Л\r\n"),
         {"line 3, column 3: expected a performer number, 1 to 1000, found \"x\"; " + tooFew}},
        {"lines that cannot be told, one for each fault of the stage",
         cp("1 3\r\n+ 1 Л Д\r\n* y Л Д\r\n- z Л\r\n+ 1 П Н\r\n- 2 Л\r\n- 1 Л\r\n"),
         {"line 3, column 1: expected \"+\" or \"-\", found \"*\"; the checker reads it as an exit",
          "line 3, column 3: expected a performer number, 1 to 1000, found \"y\"; " + tooFew,
          "line 4, column 3: expected a performer number, 1 to 1000, found \"z\"; the checker would fail the "
          "test: \"Неверный номер артиста в тесте\""}},

        // the form: single spaces, CR LF, nothing after the last line end
        {"spaces",
         cp(" 1  1 \r\n+ 1  Л Д\r\n- 1 Л  \r\n"),
         {"line 1, column 1: expected no space at the start of a line, found 1 space; the checker reads the same",
          "line 1, column 3: expected one space between fields, found 2 spaces; the checker reads the same",
          "line 1, column 6: expected no space at the end of a line, found 1 space; the checker reads the same",
          "line 2, column 4: expected one space between fields, found 2 spaces; the checker reads the same",
          "line 3, column 6: expected no space at the end of a line, found 2 spaces; the checker reads the same"}},
        {"LF line ends",
         cp("1 1\n+ 1 Л Д\n- 1 Л\n"),
         {"line 1, column 4: expected CR LF, found LF, and so do 2 more lines; the checker reads the same"}},
        {"a CR line end and none at the end",
         cp("1 1\r+ 1 Л Д\r\n- 1 Л"),
         {"line 1, column 4: expected CR LF, found CR; the checker reads the same",
          "line 3, column 6: expected CR LF, found the end of the file; the checker reads the same"}},
        {"an empty line after the first",
         cp("1 1\r\n\r\n+ 1 Л Д\r\n- 1 Л\r\n"),
         {"line 2, column 1: expected the first event line, found an empty line; the checker skips it"}},
        {"blank lines between events",
         cp("1 1\r\n+ 1 Л Д\r\n\r\n  \r\n- 1 Л\r\n"),
         {"line 3, column 1: expected an event line, found 2 blank lines; " + tooFew}},
        {"an empty line at the end",
         cp(ok + "\r\n"),
         {"line 4, column 1: expected the end of the file, found an empty line; the checker never reads it"}},
        {"text after the last event line",
         cp(ok + "\r\nmore\r\n"),
         {"line 4, column 1: expected the end of the file, found an empty line and 1 more line; the checker never "
          "reads it"}},
    };
    // EXPECT_EQ rather than ASSERT_EQ, so a failing row does not hide the ones after it; the label
    // tells which row it was.
    for (const BrokenTest& c : cases)
        EXPECT_EQ(described(c.bytes), c.messages) << c.fault;
}

// The counterpart of the table above: a validator that found fault with everything would pass a
// test of refusals, so valid files must give an empty list of messages.
TEST(ValidatorTest, AcceptsTheOneFormAndEveryGeneratedTest)
{
    // The long entry holds several limits and freedoms at once: the largest first number, the
    // largest performer number, stays that overlap, and exits to the wing opposite the entrance.
    // Its count of 3 matches its 6 event lines. The last two entries have a count of 0, so the
    // file ends after its first line, and the first number may be 0 as well.
    const std::string accepted[] = {
        cp(ok),
        cp("2147483647 3\r\n+ 1000 Л Д\r\n+ 2 П Н\r\n- 1000 П\r\n+ 3 Л Н\r\n- 2 Л\r\n- 3 П\r\n"),
        "0 0\r\n", // no events: the checker reads no event line and replays nothing
        "5 0\r\n",
    };
    // PrintToString shows line ends and code page 866 bytes as escapes, so a failure can be read
    // whatever the terminal's encoding.
    for (const std::string& bytes : accepted)
        EXPECT_EQ(described(bytes), std::vector<std::string>{}) << testing::PrintToString(bytes);
    GeneratorOptions options;
    // Ties the generator to the validator: whatever form the one writes, the other has to accept.
    // The counts include both ends of the allowed range, 0 and 3000, so a change to that limit in
    // either of them shows up here.
    for (int pairs : {0, 1, 2, 3000})
        EXPECT_EQ(described(generateTest(3, pairs, options)), std::vector<std::string>{}) << pairs << " pairs";
}

// The changes with which the judges' package checks try an input validator
// on a valid test, made here to the bytes as they are and to the test's text
// read with LF line ends, as those checks read it: each refused; and files
// that are no test at all.
TEST(ValidatorTest, RefusesEveryChangeThePackageChecksTry)
{
    // A fixed seed, and the standard prescribes the numbers mt19937 gives, so a failure repeats on
    // the next run. The one engine serves the junk and the random bytes alike: an additional draw,
    // or another test or change in the lists below, alters all the random text that comes after
    // it.
    std::mt19937 random(42);
    // The same 100 characters as Python's string.printable: digits, letters, punctuation and six
    // kinds of whitespace. Junk can therefore hold line ends, digits and signs that resemble parts
    // of a test, but no Cyrillic letter.
    std::string printable = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                            "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ \t\n\r\x0b\x0c";
    // Holds the engine and the alphabet by reference, so each call draws 200 fresh characters and
    // no two uses share their text by design.
    auto junk = [&] {
        std::string text;
        for (int i = 0; i < 200; i++)
            text += printable[random() % printable.size()];
        return text;
    };
    // Each change maps a whole text to a new one. std::function lets the lambda that captures junk
    // stand in one array with those that capture nothing. In the replacements "$&" is the matched
    // text, so the first change turns "0 0\r\n" into "0  0\r \n ", parting CR from LF as well. The
    // second puts its space after the LF, that is, at the start of the next line, or after the
    // last line end of the file.
    const std::pair<const char*, std::function<std::string(const std::string&)>> changes[] = {
        {"spaces added where there already is whitespace",
         [](const std::string& t) { return std::regex_replace(t, std::regex("[ \\t\\n\\r\\f\\v]"), "$& "); }},
        {"spaces added to the end of a line",
         [](const std::string& t) { return std::regex_replace(t, std::regex("\\n"), "\n "); }},
        {"newlines added where there already are newlines",
         [](const std::string& t) { return std::regex_replace(t, std::regex("\\n"), "\n\n"); }},
        {"leading zeros added to integers",
         [](const std::string& t) {
             // The group is written "$01" with two digits because zeros follow it: "$1" and a zero
             // would be read as group 10. The pattern takes a whole run of digits, at the start of
             // the text or after a character other than a dot, so both numbers of "1 1" get their
             // zeros while the digits after a decimal point would be left alone.
             return std::regex_replace(t, std::regex("(^|[^.]\\b)([0-9]+)\\b"), "$010000000000$2");
         }},
        {"random junk added to the end of the file", [&](const std::string& t) { return t + junk(); }},
    };
    GeneratorOptions options;
    // Each of these must be valid as it stands, or its refusal would say nothing about the change
    // made to it. They run from a file without events to one of 40 pairs, so the changes meet both
    // a bare first line and many event lines.
    const std::string tests[] = {"0 0\r\n", cp(ok), generateTest(1, 1, options), generateTest(2, 40, options)};
    for (const std::string& test : tests) {
        // LF line ends are a fault in themselves, as the table above shows, so for this text a
        // refusal is expected whatever the change. The text with CR LF is the one that ties the
        // refusal to the change.
        const std::string lf = std::regex_replace(test, std::regex("\r\n"), "\n");
        // Four tests, five changes and two texts make 40 expectations. The message gives the
        // unchanged text and the name of the change, not the changed bytes.
        for (const auto& [change, apply] : changes)
            for (const std::string& text : {test, lf})
                EXPECT_FALSE(readTestFile(apply(text)).faults.empty())
                    << change << " to " << testing::PrintToString(text);
    }
    std::string randomBytes, ascii;
    // The cast keeps the low eight bits of each draw, so any byte can turn up, zero and 26 among
    // them.
    for (int i = 0; i < 1024; i++)
        randomBytes += static_cast<char>(random());
    // Characters 32 to 126, 95 in all, on one line with no line end. The loop stops when c reaches
    // 127, which still fits a signed char, so the counter does not overflow.
    for (char c = 32; c < 127; c++)
        ascii += c;
    // Here it is enough that some fault is found, since the wording for such files is not fixed.
    // The explicit std::string() gives the list its element type and stands for the empty file.
    // The junk is drawn last, after the random bytes, because a braced list is evaluated from left
    // to right.
    for (const std::string& file : {std::string(), randomBytes, ascii, junk()})
        EXPECT_FALSE(readTestFile(file).faults.empty()) << testing::PrintToString(file);
}

} // namespace
