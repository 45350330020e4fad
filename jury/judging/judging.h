// A run of the checker over a folder of tests, the way a judging system
// makes it: the test list, one run of the real checker binary a test, and
// the rows and the summary a jury reads.
#pragma once

#include <string>
#include <vector>

// The verdict of one test, from the checker's exit code.
enum class Outcome { Ok, WrongAnswer, PresentationError, Failure, RuntimeStop, NotRun };

struct JudgedTest {
    std::string name; // "01"
    Outcome outcome;
    int exitCode;        // the checker's, or -1 when it did not exit normally
    std::string comment; // code page 866, as the checker wrote it
};

struct JudgedRun {
    std::vector<JudgedTest> tests;
    bool allOk() const;
};

// The names of the tests in a folder: every file named by digits alone that
// has an answer file NN.a beside it, in numeric order. False, with a line on
// standard error, when the folder cannot be read or holds no test.
bool listTests(const std::string& folder, std::vector<std::string>& names);

// Runs checker TESTS/NN OUTPUTS/NN TESTS/NN.a and reads its verdict and comment.
JudgedTest checkOneTest(const std::string& checker, const std::string& tests, const std::string& outputs,
                        const std::string& name);

const char* outcomeName(Outcome outcome);

// "01  ok", "02  wrong answer  Слева ..."; the comment in UTF-8 on a
// terminal and as the checker's code page 866 bytes elsewhere.
std::string testRow(const JudgedTest& test, bool terminal);

// "20 tests: 18 ok, 2 wrong answer".
std::string summaryLine(const JudgedRun& run);

// One HTML page: the summary, the table of tests, and for every test that is
// not ok the picture that visualize draws of it, inline.
std::string reportPage(const JudgedRun& run, const std::string& tests, const std::string& outputs,
                       const std::string& visualize);
