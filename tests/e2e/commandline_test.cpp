// The one command-line convention of every jury tool: -h, --help and
// --version; an unknown option refused in one line; options anywhere among
// the arguments, as --name VALUE or --name=VALUE; -- ends the options; every
// line names the tool as it was started. The tools are the build's own list
// (JURY_TOOLS), so that a tool added there is held to it at once.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "tests/e2e/jurytools.h"
#include "tests/support/run.h"

namespace {

std::vector<std::string> juryTools()
{
    std::istringstream words(JURY_TOOLS);
    return {std::istream_iterator<std::string>(words), {}};
}

// The tool under its build name and, through a link, under its installed
// one: the name every line begins with.
std::vector<std::string> namesOf(const std::string& tool, const Scratch& links)
{
    const std::string installed = links.path("microphones-" + tool);
    std::filesystem::create_symlink(tools + "/" + tool, installed);
    return {tools + "/" + tool, installed};
}

std::string baseName(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

size_t codePoints(const std::string& line)
{
    return static_cast<size_t>(std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

TEST(CommandLineTest, EveryToolAnswersHelpAndVersionUnderTheNameItWasStartedBy)
{
    Scratch links;
    std::vector<std::string> programs = juryTools();
    programs.push_back("icpc-validator");
    for (const std::string& tool : programs) {
        for (const std::string& path : namesOf(tool, links)) {
            SCOPED_TRACE(path);
            // The adapter names itself alone, as judges start it under any name.
            const std::string name = tool == "icpc-validator" ? tool : baseName(path);
            RunResult help = runProgram(path, {path, "--help"});
            EXPECT_EQ(help.exitCode, 0);
            EXPECT_EQ(help.err, "");
            EXPECT_EQ(help.out.rfind("usage: " + name + " ", 0), 0u) << help.out;
            for (const char* part : {"\nOptions:\n", "\nExit codes:\n  ", "\nExample", ":\n  " /* the example */})
                EXPECT_NE(help.out.find(part), std::string::npos) << part;
            EXPECT_NE(help.out.find(":\n  " + name + " "), std::string::npos) << "an example of the tool's call";
            std::istringstream lines(help.out.substr(help.out.find('\n') + 1));
            for (std::string line; std::getline(lines, line);)
                EXPECT_LE(codePoints(line), 79u) << line;
            EXPECT_EQ(runProgram(path, {path, "-h"}).out, help.out);

            RunResult version = runProgram(path, {path, "--version"});
            EXPECT_EQ(version.exitCode, 0);
            EXPECT_EQ(version.out, name + " " + CHECKER_VERSION + "\n");
            EXPECT_EQ(version.err, "");
        }
    }
}

TEST(CommandLineTest, AnUnknownOptionIsOneLineAndAHintToHelp)
{
    Scratch links;
    for (const std::string& tool : juryTools()) {
        for (const std::string& path : namesOf(tool, links)) {
            const std::string name = baseName(path);
            const std::pair<std::vector<std::string>, std::string> calls[] = {
                {{"--bogus"}, "unknown option --bogus"},
                {{"x", "--bogus=1", "y"}, "unknown option --bogus"},
                {{"-x", "y"}, "unknown option -x"},
                {{"--help=1"}, "option --help takes no value"},
            };
            for (const auto& [arguments, said] : calls) {
                SCOPED_TRACE(path + " " + testing::PrintToString(arguments));
                std::vector<std::string> argv = {path};
                argv.insert(argv.end(), arguments.begin(), arguments.end());
                RunResult run = runProgram(path, argv);
                EXPECT_EQ(run.exitCode, 2);
                EXPECT_EQ(run.out, "");
                EXPECT_EQ(run.err, name + ": " + said + "; see " + name + " --help\n");
            }
        }
    }
}

// The adapter takes the judge's call as it is: its arguments after the third
// are the judge's, whatever they look like, and -h, --help and --version are
// answered only alone.
TEST(CommandLineTest, TheAdapterTakesTheJudgesCallAsItIs)
{
    Scratch feedback;
    const std::string dir = examples + "/ok/";
    const std::vector<std::string> judgesCall = {dir + "input.txt", dir + "answer.txt", feedback.path("")};
    for (const std::vector<std::string>& more : {std::vector<std::string>{}, {"--bogus", "-h", "--help", "--"}}) {
        std::vector<std::string> arguments = judgesCall;
        arguments.insert(arguments.end(), more.begin(), more.end());
        RunResult run = runTool("icpc-validator", arguments, StandardInput::fromFile(dir + "output.txt"));
        EXPECT_EQ(run.exitCode, 42) << testing::PrintToString(more) << run.err;
    }
    RunResult notHelp = runTool("icpc-validator", {"--help", "--version"});
    EXPECT_EQ(notHelp.exitCode, 2);
    EXPECT_EQ(notHelp.err, "icpc-validator: missing <feedback folder>; see icpc-validator --help\n");
}

// The result of a call: its exit code, standard output, and what it wrote at
// the path "@" stood for (a folder's entries and bytes).
std::string resultOf(const RunResult& run, const std::string& written)
{
    std::string result = std::to_string(run.exitCode) + "\n" + run.out + "\n";
    std::error_code error;
    if (std::filesystem::is_directory(written, error)) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(written))
            names.push_back(entry.path().lexically_relative(written).string());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
            result += name + "\n" + readFileIfAny(written + "/" + name).value_or("") + "\n";
    } else {
        result += readFileIfAny(written).value_or("(nothing)");
    }
    return result;
}

// Each row's calls say the same in other orders and forms, and do the same:
// the same exit code, the same output, the same files written where "@" is.
TEST(CommandLineTest, OptionsStandAnywhereAsNameValueOrNameEqualsValue)
{
    Scratch files;
    const std::string dir = examples + "/shortage/";
    const std::string input = dir + "input.txt", output = dir + "output.txt", answer = dir + "answer.txt";
    const std::string set = files.path("set"), outputs = files.path("outputs");
    ASSERT_EQ(prepare(set, {"--tests", "3", "--seed", "1", "--pairs", "4", "--plans"}).exitCode, 0);
    std::filesystem::create_directory(outputs);
    std::filesystem::copy_file(set + "/01.plan", outputs + "/01");
    const struct {
        std::string tool;
        int exitCode;
        std::vector<std::vector<std::string>> calls;
    } rows[] = {
        {"generate",
         0,
         {{"7", "20", "--crowd", "3", "--shape", "stair"},
          {"--crowd", "3", "7", "--shape=stair", "20"},
          {"--crowd=3", "--shape", "stair", "7", "20"}}},
        {"validate", 0, {{input, dir + "./input.txt"}, {"--", input, dir + "input.txt"}}},
        {"solve", 0, {{input, "@"}, {"--", input, "@"}}},
        {"prepare",
         0,
         {{"@", "--tests", "2", "--seed", "5", "--pairs", "9", "--plans", "--crowd", "2"},
          {"--tests=2", "--pairs=9", "@", "--seed", "5", "--plans", "--crowd=2"},
          {"--plans", "--seed=5", "--crowd", "2", "--tests", "2", "--pairs", "9", "@"}}},
        {"judge",
         1,
         {{set, outputs, "--jobs", "2", "--timeout", "5"},
          {"--jobs=2", set, "--timeout=5", outputs},
          {"--timeout", "5", "--jobs", "2", "--", set, outputs}}},
        {"visualize",
         0,
         {{input, output, answer, "-o", "@", "--no-style"},
          {"-o", "@", "--no-style", input, output, answer},
          {input, "--output=@", output, "--no-style", answer},
          {"--no-style", input, "--output", "@", output, "--", answer}}},
    };
    for (const auto& row : rows) {
        std::vector<std::string> results;
        for (size_t i = 0; i < row.calls.size(); i++) {
            SCOPED_TRACE(row.tool + " " + testing::PrintToString(row.calls[i]));
            const std::string written = files.path(row.tool + "-" + std::to_string(i));
            std::vector<std::string> arguments = row.calls[i];
            for (std::string& argument : arguments) {
                if (argument.find('@') != std::string::npos)
                    argument.replace(argument.find('@'), 1, written);
            }
            RunResult run = runTool(row.tool, arguments);
            EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
            results.push_back(resultOf(run, written));
            EXPECT_EQ(results[i], results[0]);
        }
    }
}

// After --, and as a lone -, an argument that begins with "-" is no option:
// here, a file named "-t" in the folder the tool runs in.
TEST(CommandLineTest, TwoDashesEndTheOptions)
{
    Scratch files;
    const std::string test = files.write("-t", *readFileIfAny(examples + "/ok/input.txt"));
    const auto inFolder = [&files] { (void)!chdir(files.path("").c_str()); };
    const struct {
        std::string tool;
        std::vector<std::string> arguments;
        int exitCode;
        std::string err; // after the tool's name
    } rows[] = {
        {"validate", {"-t"}, 2, "unknown option -t; see validate --help"},
        {"validate", {"--", "-t", "--icpc"}, 2, "--icpc: cannot be read: No such file or directory"},
        {"solve", {"--", "-t"}, 0, ""},
        {"generate", {"--", "--crowd", "3"}, 2, "seed: --crowd is not allowed; see generate --help"},
        {"prepare", {"--tests", "1", "--seed", "1", "--pairs", "1", "--", "-set"}, 0, ""},
        {"judge", {"--", "--jobs", "2"}, 2, "--jobs: cannot be read: No such file or directory"},
        {"visualize", {"--", "-t", "-t"}, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tool + " " + testing::PrintToString(row.arguments));
        RunResult run = runTool(row.tool, row.arguments, {}, inFolder);
        EXPECT_EQ(run.exitCode, row.exitCode);
        EXPECT_EQ(run.err, row.err.empty() ? "" : row.tool + ": " + row.err + "\n");
    }
    EXPECT_TRUE(std::filesystem::exists(files.path("-set/01")));
}

} // namespace
