// Running a built binary the way a judging system does: chosen argv[0], a
// chosen standard input (none unless given), a chosen environment; its exit
// code, standard output and standard error. A run that takes over 20 seconds
// is killed (exit code -1): a hang fails the test instead of stopping the
// suite.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "textutil/shorttext.h"

// Defined where the tests are built under AddressSanitizer, whose run time
// needs /proc and a thread of its own at a sanitized tool's exit, and /proc
// for the stack's bounds when the check jumps back to a tool.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER 1
#endif

struct RunResult {
    int exitCode; // -1 when the program did not exit normally
    std::string out;
    std::string err; // empty when inChild sent standard error elsewhere
};

// inChild runs in the child just before the program starts, to change its
// limits or descriptors.
RunResult runProgram(const std::string& binary, const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment = {}, const std::function<void()>& inChild = {});

// What a run reads on standard input: nothing (/dev/null), a file opened by
// name, or bytes written into a pipe by a process of their own, so that
// any amount can be fed whatever the program reads.
struct StandardInput {
    enum Kind { None, File, Pipe } kind = None;
    std::string text; // the file's name, or the pipe's bytes

    static StandardInput fromFile(const std::string& path) { return {File, path}; }
    static StandardInput onPipe(const std::string& bytes) { return {Pipe, bytes}; }
};

RunResult runProgram(const std::string& binary, const std::vector<std::string>& argv, const StandardInput& input,
                     const std::vector<std::string>& environment = {}, const std::function<void()>& inChild = {});

// For inChild: standard output on a pipe whose reader has gone, or in a
// file of that name, created empty.
void standardOutputOnAClosedPipe();
void standardOutputInto(const std::string& path);

// How a child ends where it cannot make the mount namespace it was asked
// for (not root, no namespaces).
inline constexpr int noNamespace = 77;

// For inChild: `folder` a small file system of the child's own (a tmpfs in a
// mount namespace of its own), holding the files given, then filled by a
// file "fill" beside them to its last byte, or to `room` bytes before it.
// What is there afterwards is seen only from inside: run a shell that runs
// the program and then shows it.
std::function<void()> onAFilledDisk(const std::string& folder,
                                    const std::vector<std::pair<std::string, std::string>>& files, size_t room = 0);

// Like runProgram, with standard output on a pseudo-terminal in raw mode.
RunResult runOnTerminal(const std::string& binary, const std::vector<std::string>& argv,
                        const std::vector<std::string>& environment);

// A fresh folder of small files for one test, removed afterwards.
class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string path(const std::string& name) const;
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path dir_;
};

std::optional<std::string> readFileIfAny(const std::string& path);

// The bytes of a text, such as a code page 866 literal: bytes("ok"_cp).
inline std::string bytes(const ShortText& text)
{
    return std::string(text.bytes, text.length);
}
