// Every file the fuzzers kept, run through the checker: each run ends with a
// known exit code and a well-formed report, on the console and in a result
// file, and the same report three ways: as the file is, through the checker
// that reads every line and number the general way, and with the files
// padded at the end with blanks (after a line end on the input), so that
// what they hold is taken in place.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

#include "harness/inplace.h"
#include "tests/support/run.h"
#include "textutil/shorttext.h"

namespace {

const std::string checker = CHECKER_BINARY;
const std::string generalReader = GENERAL_READING_DRIVER;
const std::string fuzzDir = FUZZ_DIR;

// The report with the name of a copy put back to its file's, of the same
// length, also where a cut at 255 bytes left only its first bytes at the end.
std::string renamed(std::string report, const std::string& copy, const std::string& file)
{
    for (size_t at = 0; (at = report.find(copy, at)) != std::string::npos; at += file.size())
        report.replace(at, copy.size(), file);
    for (size_t n = copy.size(); n > 0; n--)
        if (report.size() >= n && report.compare(report.size() - n, n, copy, 0, n) == 0)
            return report.replace(report.size() - n, n, file, 0, n);
    return report;
}

std::string verdictTextOf(int exitCode)
{
    switch (exitCode) {
    case 0: return "ok";
    case 1: return bytes("WA Неверный ответ"_cp);
    case 2: return bytes("PE Неверный формат вывода"_cp);
    case 5: return bytes("ОШИБКА"_cp);
    }
    return "";
}

// The verdict text, then one comment line: a blank, text without line ends,
// a blank and CR LF, or the first 255 bytes of that.
bool wellFormedConsole(int exitCode, const std::string& out)
{
    if (exitCode == 201 || exitCode == 215)
        return std::regex_match(out, std::regex("Runtime error " + std::to_string(exitCode) + " at [^\r\n]*\\.\r\n"));
    std::string verdict = verdictTextOf(exitCode);
    if (verdict.empty() || out.compare(0, verdict.size(), verdict) != 0)
        return false;
    std::string line = out.substr(verdict.size());
    if (line.empty() || line[0] != ' ' || line.size() > 255)
        return false;
    size_t lineEnd = line.find_first_of("\r\n");
    return (line.size() >= 3 && lineEnd == line.size() - 2 && line.compare(lineEnd - 1, 3, " \r\n") == 0) ||
           (line.size() == 255 && (lineEnd == std::string::npos || lineEnd >= 253));
}

bool wellFormedResultFile(const std::string& content)
{
    static const std::regex threeLines(
        "\\.Result Number = [0-2]\r\n\\.Result Description = [^\r\n]*\r\n\\.Check Comments = [^\r\n]*\r\n");
    return std::regex_match(content, threeLines);
}

// The same report from the general way and from the padded files.
void checkBothWays(const std::string& input, const std::string& output, const std::string& answer,
                   const RunResult& console)
{
    RunResult general = runProgram(generalReader, {"checker", input, output, answer});
    EXPECT_EQ(general.exitCode, console.exitCode) << "the general way";
    EXPECT_EQ(general.out, console.out) << "the general way";

    // Each copy's path as long as its file's, so that a message cut at 255
    // bytes with the name in it is cut at the same place.
    Scratch files;
    const std::string padding(4 * wideWindow, ' ');
    auto padded = [&](char name, const std::string& path, const std::string& before) {
        const size_t length = path.size() - std::min(path.size() - 1, files.path("").size());
        return files.write(std::string(length, name), readFileIfAny(path).value_or("") + before + padding);
    };
    std::string in = padded('i', input, "\n"), out = padded('o', output, ""), ans = padded('a', answer, "");
    RunResult inPlace = runProgram(checker, {"checker", in, out, ans});
    EXPECT_EQ(inPlace.exitCode, console.exitCode) << "padded";
    EXPECT_EQ(renamed(renamed(inPlace.out, in, input), ans, answer), console.out) << "padded";
}

void checkRun(const std::string& input, const std::string& output, const std::string& answer)
{
    SCOPED_TRACE(input + " " + output);
    RunResult console = runProgram(checker, {"checker", input, output, answer});
    EXPECT_TRUE(wellFormedConsole(console.exitCode, console.out))
        << "exit " << console.exitCode << ": " << testing::PrintToString(console.out);
    checkBothWays(input, output, answer, console);

    Scratch files;
    RunResult toFile = runProgram(checker, {"checker", input, output, answer, files.path("result")});
    auto result = readFileIfAny(files.path("result"));
    if (toFile.exitCode == 0) {
        EXPECT_EQ(toFile.out, "");
        EXPECT_TRUE(result && wellFormedResultFile(*result)) << testing::PrintToString(result);
    } else {
        EXPECT_TRUE(toFile.exitCode == 5 || toFile.exitCode == 201 || toFile.exitCode == 215) << toFile.exitCode;
        EXPECT_TRUE(wellFormedConsole(toFile.exitCode, toFile.out));
        EXPECT_FALSE(result);
    }
}

std::vector<std::string> filesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FuzzCorpusTest, ContestantOutputs)
{
    for (const char* fixture : {"concert", "crowd"}) {
        std::string dir = fuzzDir + "/fixtures/" + fixture + "/";
        for (const std::string& output : filesIn(fuzzDir + "/corpus/checker-output"))
            checkRun(dir + "input.txt", output, dir + "answer.txt");
    }
}

TEST(FuzzCorpusTest, JuryInputs)
{
    std::string dir = fuzzDir + "/fixtures/crowd/";
    for (const std::string& input : filesIn(fuzzDir + "/corpus/checker-input"))
        checkRun(input, dir + "output.txt", dir + "answer.txt");
}

} // namespace
