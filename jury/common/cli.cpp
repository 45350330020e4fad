#include "jury/common/cli.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

bool readWholeFile(const char* path, std::string& bytes)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        fprintf(stderr, "%s: cannot be read: %s\n", path, strerror(errno));
        return false;
    }
    char block[65536];
    size_t count;
    while ((count = fread(block, 1, sizeof block, file)) > 0)
        bytes.append(block, count);
    int error = ferror(file) ? errno : 0;
    fclose(file);
    if (error != 0)
        fprintf(stderr, "%s: cannot be read: %s\n", path, strerror(error));
    return error == 0;
}

bool writeWholeFile(const char* path, const std::string& bytes)
{
    FILE* file = path == nullptr ? stdout : fopen(path, "wb");
    const char* shown = path == nullptr ? "standard output" : path;
    bool written = file != nullptr && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file != nullptr)
        written = (path == nullptr ? fflush(file) : fclose(file)) == 0 && written;
    if (!written)
        fprintf(stderr, "%s: cannot be written: %s\n", shown, strerror(errno));
    return written;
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

int runTool(const char* name, int (*body)(int argc, char** argv), int argc, char** argv)
{
    try {
        return body(argc, argv);
    } catch (const std::exception& error) {
        fprintf(stderr, "%s: internal error: %s\n", name, error.what());
    } catch (...) {
        fprintf(stderr, "%s: internal error\n", name);
    }
    return exitInternalError;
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
