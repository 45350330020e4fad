/*
 * Builds the reports that tests expect. The verdict helpers all go through consoleReport, so its
 * blanks and its cut are decided in one place.
 */
#include "tests/support/reports.h"

std::string consoleReport(const ReportText& verdictText, const ReportText& comment)
{
    // The second cut takes in the blanks and CR LF: a comment of 251 bytes just fits, and one of
    // 252 loses the LF.
    return verdictText.value + (" " + comment.value.substr(0, 255) + " \r\n").substr(0, 255);
}

std::string okReport(const ReportText& comment)
{
    return consoleReport("ok", comment);
}

std::string wrongAnswerReport(const ReportText& comment)
{
    return consoleReport("WA Неверный ответ"_cp, comment);
}

std::string presentationErrorReport(const ReportText& comment)
{
    return consoleReport("PE Неверный формат вывода"_cp, comment);
}

std::string failureReport(const ReportText& comment, const std::string& file)
{
    return consoleReport("ОШИБКА"_cp, file.empty() ? comment.value : comment.value + " (" + file + ")");
}

std::string resultFileReport(int number, const ReportText& description, const ReportText& comment)
{
    return ".Result Number = " + std::to_string(number) + "\r\n.Result Description = " + description.value +
           "\r\n.Check Comments = " + comment.value + "\r\n";
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // Stepping over the inserted text keeps a from inside to from being replaced again; from must
    // not be empty.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}
