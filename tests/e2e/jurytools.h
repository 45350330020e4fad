// The built checker and jury tools as the end-to-end tests run them.
#pragma once

#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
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

// For a child about to run a tool: a mount namespace of its own without
// /proc, and with /tmp read-only when asked. Where that cannot be made (not
// root, no namespaces) the child ends with noNamespace instead.
inline void hideProc(bool readOnlyTmp = false)
{
    const bool made = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                      umount2("/proc", MNT_DETACH) == 0 && access("/proc/self", F_OK) != 0;
    const bool tmpFrozen =
        !readOnlyTmp ||
        (mount("/tmp", "/tmp", nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
         mount(nullptr, "/tmp", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0 && access("/tmp", W_OK) != 0);
    if (!made || !tmpFrozen)
        _exit(noNamespace);
}
