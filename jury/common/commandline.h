// The command line of every jury tool, one convention for all:
//   - options stand anywhere among the arguments, before, between or after
//     them;
//   - an option's value follows it as the next argument (--jobs 4) or after
//     an equals sign (--jobs=4; a short one also as -oFILE);
//   - "--" ends the options: every argument after it is an argument, even
//     one that begins with "-"; so is a lone "-" anywhere (standard input,
//     where a tool reads a file);
//   - -h and --help print the help on standard output, --version the name
//     and the version, and the call ends there with exit code 0;
//   - anything else that begins with "-" is "PROGRAM: unknown option
//     --bogus; see PROGRAM --help", and exit code 2.
// The help is made from the tool's declaration below, so that it names every
// option with its default and limits, the exit codes and one example.
//
// A tool declares its CommandLine and calls readCommandLine first; the
// manual page beside it (man/) says the same in full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Option {
    std::string name;  // "--jobs"
    std::string value; // what it takes, as the help shows it ("N"); empty for a flag
    std::string help;  // what it does, with its default and limits
    // Takes the value (nullptr for a flag); false once it has said why, in
    // one line on standard error.
    std::function<bool(const char* value)> take;
    char letter = 0; // 'o' for the short form -o; 0 for none
};

struct ExitCode {
    int code;
    std::string meaning;
};

struct CommandLine {
    std::string arguments;        // as the usage line shows them: "<input file> [<plan file>]"
    size_t fewest, most;          // how many arguments the tool takes
    std::string about;            // what the tool does, one paragraph
    std::vector<Option> options;  // besides -h, --help and --version
    std::vector<ExitCode> exits;  // the tool's own; 2 and 3 are added unless given here
    std::string example;          // what follows the program's name in the example
    std::string exampleSays = ""; // what the example does
    // For a program whose call those who run it fix (the adapter): its
    // options are words among their arguments, which it takes wherever they
    // stand, and the help says so.
    bool fixedCall = false;
};

inline constexpr size_t anyNumber = SIZE_MAX;

// Reads the call: each option's take in the order given, the other
// arguments into `arguments`. True when the tool is to run; false when the
// call ends here, with its exit code: 0 after the help or the version, 2
// after one line on standard error (an unknown option, a missing value, a
// value refused, too few or too many arguments).
bool readCommandLine(const CommandLine& line, int argc, char** argv, std::vector<std::string>& arguments,
                     int& exitCode);

// For a program whose own call is fixed by those who run it (the adapter),
// which reads no options: true, with exit code 0, after the help or the
// version when the one argument is -h, --help or --version; false for any
// other call.
bool answersHelpAlone(const CommandLine& line, int argc, char** argv, int& exitCode);

// Whether there are as many arguments as the line takes; false after one
// line on standard error ("missing <answer file>").
bool argumentCountFits(const CommandLine& line, const std::vector<std::string>& arguments);

// The help, as -h and --help print it, wrapped to 79 columns.
std::string helpText(const CommandLine& line);

// Options that take a count within low to high, and a flag.
Option countOption(const std::string& name, const std::string& value, const std::string& help, uint64_t low,
                   uint64_t high, uint64_t& into);
Option flagOption(const std::string& name, const std::string& help, bool& into);
