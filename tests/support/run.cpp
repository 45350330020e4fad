#include "tests/support/run.h"
#include "tests/support/reports.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::vector<char*> pointers(const std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (const std::string& s : strings)
        result.push_back(const_cast<char*>(s.c_str()));
    result.push_back(nullptr);
    return result;
}

// No standard input, unless the caller's inChild gives one afterwards.
void noStandardInput()
{
    int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
}

[[noreturn]] void execInChild(const std::string& binary, const std::vector<std::string>& argv,
                              const std::vector<std::string>& environment)
{
    auto args = pointers(argv);
    auto env = pointers(environment);
    alarm(20); // kept across execve
    execve(binary.c_str(), args.data(), env.data());
    _exit(127);
}

std::string readAll(int fd)
{
    std::string out;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) // a pseudo-terminal ends with EIO once the child is gone
            return out;
        out.append(buffer, static_cast<size_t>(n));
    }
}

int waitFor(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

RunResult runProgram(const std::string& binary, const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment, const std::function<void()>& inChild)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe");
    pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        noStandardInput();
        if (inChild)
            inChild();
        execInChild(binary, argv, environment);
    }
    close(pipeFds[1]);
    std::string out = readAll(pipeFds[0]);
    close(pipeFds[0]);
    return {waitFor(child), out};
}

RunResult runOnTerminal(const std::string& binary, const std::vector<std::string>& argv,
                        const std::vector<std::string>& environment)
{
    int master, slave;
    struct termios raw;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty");
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    pid_t child = fork();
    if (child == 0) {
        setsid();
        dup2(slave, STDOUT_FILENO);
        close(master);
        close(slave);
        noStandardInput();
        execInChild(binary, argv, environment);
    }
    close(slave);
    std::string out = readAll(master);
    close(master);
    return {waitFor(child), out};
}

Scratch::Scratch()
{
    char pattern[] = "/tmp/checker-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        throw std::runtime_error("mkdtemp");
    dir_ = pattern;
}

Scratch::~Scratch()
{
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string Scratch::path(const std::string& name) const
{
    return (dir_ / name).string();
}

std::string Scratch::write(const std::string& name, const std::string& bytes) const
{
    std::string full = path(name);
    std::ofstream(full, std::ios::binary) << bytes;
    return full;
}

std::optional<std::string> readFileIfAny(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}
