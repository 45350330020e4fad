// The exact bytes the checker reports, built the way a reader of the tests
// states them: a verdict and a comment.
#pragma once

#include <string>

#include "textutil/shorttext.h"

// A report's text, given as bytes or as a code page 866 literal.
struct ReportText {
    std::string value;
    ReportText(const std::string& bytes) : value(bytes) {}
    ReportText(const char* bytes) : value(bytes) {}
    ReportText(const ShortText& text) : value(text.bytes, text.length) {}
};

// The verdict's text, a blank, then the comment line (" ", the comment, " ",
// CR LF) cut at 255 bytes, as the console gets it.
std::string consoleReport(const ReportText& verdictText, const ReportText& comment);
std::string okReport(const ReportText& comment = "");
std::string wrongAnswerReport(const ReportText& comment);
std::string presentationErrorReport(const ReportText& comment);
// With a file: the comment + " (" + file + ")", as the jury's files report.
std::string failureReport(const ReportText& comment, const std::string& file = "");

// The three lines of a result file.
std::string resultFileReport(int number, const ReportText& description, const ReportText& comment);

// text with every from replaced by to, such as a file's name for its
// placeholder in an expected report.
std::string replaceAll(std::string text, const std::string& from, const std::string& to);
