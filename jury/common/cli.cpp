#include "jury/common/cli.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <sys/auxv.h>
#include <unistd.h>

namespace {

// The running tool's own name and the name it was started by.
std::string ownName, startedAs;

// The name with this tool's own name at its end replaced by tool's.
std::string withOwnNameReplaced(std::string name, const std::string& tool)
{
    if (name.size() >= ownName.size() && name.compare(name.size() - ownName.size(), ownName.size(), ownName) == 0)
        name.replace(name.size() - ownName.size(), ownName.size(), tool);
    return name;
}

} // namespace

const std::string& programName()
{
    return startedAs;
}

std::string siblingName(const std::string& tool)
{
    return withOwnNameReplaced(startedAs, tool);
}

bool complain(const std::string& subject, const std::string& what)
{
    fprintf(stderr, "%s: %s: %s\n", startedAs.c_str(), subject.c_str(), what.c_str());
    return false;
}

bool complainOfCall(const std::string& what)
{
    fprintf(stderr, "%s: %s; see %s --help\n", startedAs.c_str(), what.c_str(), startedAs.c_str());
    return false;
}

std::string shownName(const std::string& path)
{
    return path == "-" ? standardInputName : path;
}

bool parseCount(const char* text, uint64_t low, uint64_t high, uint64_t& value)
{
    if (*text == '\0')
        return false;
    value = 0;
    for (; *text != '\0'; text++) {
        if (*text < '0' || *text > '9')
            return false;
        uint64_t digit = static_cast<uint64_t>(*text - '0');
        if (value > (UINT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return value >= low && value <= high;
}

bool readCount(const std::string& what, const std::string& text, uint64_t low, uint64_t high, uint64_t& value)
{
    return parseCount(text.c_str(), low, high, value) || badArgument(what, text);
}

bool parseShare(const char* text, double& value)
{
    size_t digits = strspn(text, "0123456789");
    const char* rest = text + digits;
    if (*rest == '.') {
        size_t fraction = strspn(rest + 1, "0123456789");
        digits += fraction;
        rest += 1 + fraction;
    }
    if (digits == 0 || *rest != '\0')
        return false;
    value = strtod(text, nullptr);
    return value >= 0 && value <= 1;
}

bool badArgument(const char* tool, const char* what, const char* text)
{
    fprintf(stderr, "%s: %s: %s is not allowed; see %s --help\n", tool, what, text, tool);
    return false;
}

bool badArgument(const std::string& what, const std::string& text)
{
    return badArgument(startedAs.c_str(), what.c_str(), text.c_str());
}

namespace {

// What a tool that ended well printed on standard output and could not
// deliver (a full disk, a file-size limit): one line, and the run is a broken
// call. A tool that ended in a broken call or an internal error has said why
// already. A tool that flushed already leaves only the error flag, and errno
// from its failed write. Here and for an internal error the line is written
// without a string to build, so that no allocation can fail on the way out.
int outputDelivered(int exitCode)
{
    if (exitCode == exitBrokenCall || exitCode == exitInternalError)
        return exitCode;
    if (fflush(stdout) == 0 && !ferror(stdout))
        return exitCode;
    fprintf(stderr, "%s: standard output: cannot be written: %s\n", startedAs.c_str(), strerror(errno));
    return exitBrokenCall;
}

// The file the system started: the path it was executed by, which the
// kernel hands every program (not argv[0], which its caller chooses),
// resolved against the folder it started in, which no tool leaves. No
// /proc is needed.
std::string startedFile()
{
    const auto started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    char* real = started == nullptr ? nullptr : realpath(started, nullptr);
    if (real == nullptr)
        return "";
    std::string file = real;
    free(real);
    return file;
}

// The last path component of argv[0], the whole of it without a slash.
std::string lastComponent(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash == nullptr ? path : slash + 1;
}

} // namespace

int runTool(const char* name, int (*body)(int argc, char** argv), int argc, char** argv, Naming naming)
{
    // A write past the file-size limit fails with EFBIG and is reported like
    // any other, instead of killing the tool without a word.
    signal(SIGXFSZ, SIG_IGN);
    ownName = name;
    startedAs = naming == Naming::AsStarted && argc > 0 ? lastComponent(argv[0]) : "";
    if (startedAs.empty())
        startedAs = ownName;
    int exitCode = exitInternalError;
    try {
        exitCode = body(argc, argv);
    } catch (const std::exception& error) {
        fprintf(stderr, "%s: internal error: %s\n", startedAs.c_str(), error.what());
    } catch (...) {
        fprintf(stderr, "%s: internal error\n", startedAs.c_str());
    }
    return outputDelivered(exitCode);
}

std::string programBeside(const std::string& tool)
{
    static const std::string ownFile = startedFile();
    if (ownFile.empty())
        return "";
    const std::filesystem::path running = ownFile;
    std::error_code error;
    std::string name = withOwnNameReplaced(running.filename().string(), tool);
    std::filesystem::path folder = running.parent_path();
    for (const auto& candidate : {folder / name, folder / tool, folder / ".." / tool})
        if (access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate, error))
            return candidate.lexically_normal().string();
    return (folder / name).string();
}
