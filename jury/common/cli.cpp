#include "jury/common/cli.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <unistd.h>

namespace {

// The rest of the open file; false, with one line on standard error naming
// it as shown, when a read fails.
bool readRest(FILE* file, const char* shown, std::string& bytes)
{
    char block[65536];
    size_t count;
    while ((count = fread(block, 1, sizeof block, file)) > 0)
        bytes.append(block, count);
    int error = ferror(file) ? errno : 0;
    if (error != 0)
        fprintf(stderr, "%s: cannot be read: %s\n", shown, strerror(error));
    return error == 0;
}

} // namespace

bool readWholeFile(const char* path, std::string& bytes)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        fprintf(stderr, "%s: cannot be read: %s\n", path, strerror(errno));
        return false;
    }
    bool read = readRest(file, path, bytes);
    fclose(file);
    return read;
}

bool readStandardInput(std::string& bytes)
{
    return readRest(stdin, "standard input", bytes);
}

namespace {

// The running tool's name, for the lines about standard output.
const char* runningTool = "";

} // namespace

bool writeWholeFile(const char* path, const std::string& bytes)
{
    FILE* file = path == nullptr ? stdout : fopen(path, "wb");
    bool written = file != nullptr && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file != nullptr)
        written = (path == nullptr ? fflush(file) : fclose(file)) == 0 && written;
    if (written)
        return true;
    if (path != nullptr) {
        fprintf(stderr, "%s: cannot be written: %s\n", path, strerror(errno));
    } else {
        fprintf(stderr, "%s: standard output: cannot be written: %s\n", runningTool, strerror(errno));
    }
    return false;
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

namespace {

// What a tool that ended well printed on standard output and could not
// deliver (a full disk, a file-size limit): one line, and the run is a broken
// call. A tool that ended in a broken call or an internal error has said why
// already. A tool that flushed already leaves only the error flag, and errno
// from its failed write.
int outputDelivered(const char* name, int exitCode)
{
    if (exitCode == exitBrokenCall || exitCode == exitInternalError)
        return exitCode;
    if (fflush(stdout) == 0 && !ferror(stdout))
        return exitCode;
    fprintf(stderr, "%s: standard output: cannot be written: %s\n", name, strerror(errno));
    return exitBrokenCall;
}

} // namespace

int runTool(const char* name, int (*body)(int argc, char** argv), int argc, char** argv)
{
    // A write past the file-size limit fails with EFBIG and is reported like
    // any other, instead of killing the tool without a word.
    signal(SIGXFSZ, SIG_IGN);
    runningTool = name;
    int exitCode = exitInternalError;
    try {
        exitCode = body(argc, argv);
    } catch (const std::exception& error) {
        fprintf(stderr, "%s: internal error: %s\n", name, error.what());
    } catch (...) {
        fprintf(stderr, "%s: internal error\n", name);
    }
    return outputDelivered(name, exitCode);
}

bool usageAllowsRun(const Usage& usage, int argc, char** argv, int& exitCode)
{
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        fputs(usage.text, stdout);
        exitCode = 0;
        return false;
    }
    if (argc == 2 && strcmp(argv[1], "--version") == 0) {
        printf("%s %s\n", usage.tool, CHECKER_VERSION);
        exitCode = 0;
        return false;
    }
    if (argc - 1 < usage.fewestArguments || argc - 1 > usage.mostArguments) {
        fputs(usage.text, stderr);
        exitCode = exitBrokenCall;
        return false;
    }
    return true;
}

std::string programBeside(const std::string& self, const std::string& tool)
{
    std::error_code error;
    std::filesystem::path running = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return tool;
    std::string name = running.filename().string();
    if (name.size() >= self.size() && name.compare(name.size() - self.size(), self.size(), self) == 0)
        name.replace(name.size() - self.size(), self.size(), tool);
    std::filesystem::path folder = running.parent_path();
    for (const auto& candidate : {folder / name, folder / tool, folder / ".." / tool})
        if (access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate, error))
            return candidate.lexically_normal().string();
    return (folder / name).string();
}
