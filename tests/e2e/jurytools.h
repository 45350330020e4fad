// The built checker and jury tools as the end-to-end tests run them.
#pragma once

#include <string>
#include <vector>

#include "tests/support/run.h"

inline const std::string checker = CHECKER_BINARY;
inline const std::string tools = JURY_DIR;
inline const std::string examples = EXAMPLES_DIR;

// The jury tool of that name, called with it as argv[0] and the arguments.
inline RunResult runTool(const std::string& tool, const std::vector<std::string>& arguments,
                         const StandardInput& input = {}, const std::function<void()>& inChild = {})
{
    std::vector<std::string> argv = {tool};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runProgram(tools + "/" + tool, argv, input, {}, inChild);
}

inline RunResult prepare(const std::string& folder, const std::vector<std::string>& options)
{
    std::vector<std::string> arguments = {folder};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return runTool("prepare", arguments);
}
