// What a jury reads of a judging: a row a test, the summary line, and an
// HTML page with the picture of every test that is not ok.
#pragma once

#include <string>

#include "jury/judging/judging.h"

const char* outcomeName(Outcome outcome);

// "01  ok", "02  wrong answer  Слева ..."; always one line: the comment in
// UTF-8 on a terminal and as the checker's code page 866 bytes elsewhere,
// its control bytes as \xHH on both.
std::string testRow(const JudgedTest& test, bool terminal);

// "20 tests: 18 ok, 2 wrong answer".
std::string summaryLine(const JudgedRun& run);

// One HTML page: the summary, the table of tests, and for every test that is
// not ok the picture that visualize draws of it, inline.
std::string reportPage(const JudgedRun& run, const Judging& judging, const std::string& visualize);
