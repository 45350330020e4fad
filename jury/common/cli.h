// What every jury tool does at its edges: name itself as it was started,
// find the programs beside it, take numbers from the command line strictly,
// and let no exception escape (whole files are wholefile.h's). Every line a
// tool says is "PROGRAM: SUBJECT: what happened", PROGRAM being the name it
// was started by.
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

// The running tool's name as it was started: the last path component of
// argv[0] (microphones-validate for /usr/bin/microphones-validate), or its
// own name where argv[0] has none. Set by runTool.
const std::string& programName();

// The name of the tool `tool` beside this one, as this one is named: with
// this tool's own name replaced at the end of programName()
// (microphones-solve says microphones-validate).
std::string siblingName(const std::string& tool);

// One line on standard error, "PROGRAM: SUBJECT: WHAT"; returns false.
bool complain(const std::string& subject, const std::string& what);

// One line on standard error about the call itself, "PROGRAM: WHAT; see
// PROGRAM --help"; returns false.
bool complainOfCall(const std::string& what);

// "PROGRAM: WHAT: TEXT is not allowed; see PROGRAM --help"; returns false.
// `tool` is the name the line begins with, programName() for every tool.
bool badArgument(const char* tool, const char* what, const char* text);
bool badArgument(const std::string& what, const std::string& text);

// What a tool says of standard input in its lines.
inline const std::string standardInputName = "standard input";

// The name a file named on the command line is told by: standardInputName
// for "-", otherwise the path itself.
std::string shownName(const std::string& path);

// Plain decimal digits, no sign, within low to high.
bool parseCount(const char* text, uint64_t low, uint64_t high, uint64_t& value);

// The same for an argument named `what`, with the line of badArgument when
// it is refused.
bool readCount(const std::string& what, const std::string& text, uint64_t low, uint64_t high, uint64_t& value);

// A plain decimal fraction such as 0.25, 1 or .5, within 0 to 1.
bool parseShare(const char* text, double& value);

// How a tool is named in its lines: as it was started (every jury tool), or
// by its own name whatever the call (the adapter, which judges start under
// the package's name "run").
enum class Naming { AsStarted, Own };

// Runs a tool's body, whose own name is `name`; an exception that would
// escape it is one line on standard error and exitInternalError instead. A
// write past the file-size limit fails like any other write (no SIGXFSZ),
// and standard output that cannot be delivered is one line and
// exitBrokenCall.
int runTool(const char* name, int (*body)(int argc, char** argv), int argc, char** argv,
            Naming naming = Naming::AsStarted);

// The path of the program `tool` beside the running one: in the same folder
// under the running program's name with its own name replaced (the
// installed, prefixed names: microphones-prepare finds
// microphones-validate), under its plain name there, or one folder up (the
// build tree); when none is there, the first of these, for the message.
// The running program's own file is the one the system started (the path
// it was executed by, resolved in the folder it started in), never the
// current folder's, and needs no /proc; "" where it cannot be found.
std::string programBeside(const std::string& tool);
