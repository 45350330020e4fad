// Running a built binary the way a judging system does: chosen argv[0], no
// standard input, a chosen environment; its exit code and standard output.
// A run that takes over 20 seconds is killed (exit code -1): a hang fails
// the test instead of stopping the suite.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "textutil/shorttext.h"

struct RunResult {
    int exitCode; // -1 when the program did not exit normally
    std::string out;
};

// inChild runs in the child just before the program starts, to change its
// limits or descriptors.
RunResult runProgram(const std::string& binary, const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment = {}, const std::function<void()>& inChild = {});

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
