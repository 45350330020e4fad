// What every jury tool does at its edges: read and write whole files, take
// numbers from the command line strictly, and let no exception escape.
//
// Exit codes shared by the tools: 0 done; 1 the test is not well-formed
// (validate, solve) or some test is not ok (judge); 2 a broken call: a bad
// argument, a file that cannot be read or written; 3 an internal error (out
// of memory and the like). The adapters for ICPC-style judges answer 42 and
// 43 instead of 0 and 1.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int exitBrokenCall = 2;
// What ICPC-style judges read from a validator: the file is accepted or not.
inline constexpr int exitAccepted = 42, exitRejected = 43;
inline constexpr int exitInternalError = 3;

// The whole file; false, with one line on standard error naming it, when it
// cannot be read (missing, a directory, no permission).
bool readWholeFile(const char* path, std::string& bytes);

// The same for standard input, read from its descriptor: no name to open,
// so no /proc or /dev/stdin is needed.
bool readStandardInput(std::string& bytes);

// Writes and closes the file, or standard output for a null path; false,
// with one line on standard error, when that fails.
bool writeWholeFile(const char* path, const std::string& bytes);

// Plain decimal digits, no sign, within low to high.
bool parseCount(const char* text, uint64_t low, uint64_t high, uint64_t& value);

// A plain decimal fraction such as 0.25, 1 or .5, within 0 to 1.
bool parseShare(const char* text, double& value);

// One line on standard error, "TOOL: WHAT: TEXT is not allowed; see TOOL
// --help"; returns false.
bool badArgument(const char* tool, const char* what, const char* text);

// Runs a tool's body; an exception that would escape it is one line on
// standard error and exitInternalError instead. A write past the file-size
// limit fails like any other write (no SIGXFSZ), and standard output that
// cannot be delivered is one line and exitBrokenCall.
int runTool(const char* name, int (*body)(int argc, char** argv), int argc, char** argv);

// The path of the program `tool` beside the running one, whose own name is
// `self`: in the same folder under the running program's name with `self`
// replaced (the installed, prefixed names: microphones-prepare finds
// microphones-validate), under its plain name there, or one folder up (the
// build tree); when none is there, the first of these, for the message.
std::string programBeside(const std::string& self, const std::string& tool);

// A tool's usage text and the check every tool makes first: "--help" shows
// the usage on standard output, "--version" the tool and the project's
// version, and an argument count outside the range the usage on standard
// error. Returns false, with the exit code, when the call ends there.
struct Usage {
    const char* tool;
    const char* text; // "usage: ...\n"
    int fewestArguments, mostArguments;
};
bool usageAllowsRun(const Usage& usage, int argc, char** argv, int& exitCode);
