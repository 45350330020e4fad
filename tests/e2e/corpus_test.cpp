// Every file the fuzzers kept, run through the checker: each run ends with a
// known exit code and a well-formed report, on the console and in a result file.
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

#include "tests/support/reports.h"
#include "tests/support/run.h"

namespace {

const std::string checker = CHECKER_BINARY;
const std::string fuzzDir = FUZZ_DIR;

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

void checkRun(const std::string& input, const std::string& output, const std::string& answer)
{
    SCOPED_TRACE(input + " " + output);
    RunResult console = runProgram(checker, {"checker", input, output, answer});
    EXPECT_TRUE(wellFormedConsole(console.exitCode, console.out))
        << "exit " << console.exitCode << ": " << testing::PrintToString(console.out);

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
