/*
 * Starts a program in a forked child, collects what it writes and turns its end into an exit code.
 * The child sets up its descriptors, lets inChild change them and then calls execve; the parent
 * closes its copies of the child's ends, reads output until it ends and only then waits. That
 * order matters: a spare open end keeps a read from ending, and waiting first could block on a
 * full pipe. Scratch and the inChild helpers supply the files and the special output conditions.
 */
#include "tests/support/run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sstream>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/wait.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace {

// The result borrows the strings' own buffers, so the vector passed in must outlive it unchanged.
// The closing null is how execve finds the end of argv and of the environment.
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

// The bytes on a pipe, written by a process of their own that ends when they
// are written or the reader has gone; returns the reading end.
int pipeFedBy(const std::string& bytes, pid_t& writer)
{
    int ends[2];
    if (pipe(ends) != 0)
        throw std::runtime_error("pipe");
    writer = fork();
    if (writer == 0) {
        // The default action ends this process when the last reading end closes, even if the test
        // process ignores SIGPIPE. Its own copy of that end has to be closed too, or a full pipe
        // would block it forever.
        signal(SIGPIPE, SIG_DFL);
        close(ends[0]);
        // A pipe may take fewer bytes than offered, so the loop goes on from the count already
        // written.
        for (size_t done = 0; done < bytes.size();) {
            ssize_t n = write(ends[1], bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        // Leaves without running the exit handlers or flushing the stdio buffers copied from the
        // test process.
        _exit(0);
    }
    close(ends[1]);
    return ends[0];
}

// A file of the process's own for a child's standard error, read back after.
int errorCapture()
{
    // Being a file and not a second pipe, it cannot fill up and stall the child while the parent
    // is reading standard output.
    FILE* file = tmpfile();
    if (file == nullptr)
        throw std::runtime_error("tmpfile");
    return dup(fileno(file)); // the FILE stays open, unused, until exit: a few per test binary
}

[[noreturn]] void execInChild(const std::string& binary, const std::vector<std::string>& argv,
                              const std::vector<std::string>& environment)
{
    auto args = pointers(argv);
    auto env = pointers(environment);
    alarm(20); // kept across execve
    execve(binary.c_str(), args.data(), env.data());
    // Reached when execve fails; the caller then sees exit code 127.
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

// A child ended by a signal, such as the alarm's, gives -1. An interrupted wait is tried again.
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
    return runProgram(binary, argv, StandardInput{}, environment, inChild);
}

RunResult runProgram(const std::string& binary, const std::vector<std::string>& argv, const StandardInput& input,
                     const std::vector<std::string>& environment, const std::function<void()>& inChild)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("pipe");
    const int errors = errorCapture();
    pid_t writer = -1;
    const int fed = input.kind == StandardInput::Pipe ? pipeFedBy(input.text, writer) : -1;
    pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        // Later steps override earlier ones: /dev/null first, then the chosen file or pipe, and
        // inChild last, so that it can replace any descriptor set here.
        noStandardInput();
        if (input.kind == StandardInput::File)
            dup2(open(input.text.c_str(), O_RDONLY), STDIN_FILENO);
        if (fed >= 0)
            dup2(fed, STDIN_FILENO);
        if (inChild)
            inChild();
        execInChild(binary, argv, environment);
    }
    // The read below ends when the last copy of the writing end is closed. The process feeding
    // standard input inherited one as well, and it can be stuck on a full pipe until all readers
    // are gone, so the parent gives up its copy of fed before reading.
    close(pipeFds[1]);
    if (fed >= 0)
        close(fed);
    std::string out = readAll(pipeFds[0]);
    close(pipeFds[0]);
    const int exitCode = waitFor(child);
    if (writer > 0)
        waitFor(writer); // gone as soon as the reader is
    // The child wrote through a duplicate of this descriptor, which shares its file offset, so the
    // offset now stands behind the last byte written.
    lseek(errors, 0, SEEK_SET);
    std::string err = readAll(errors);
    close(errors);
    return {exitCode, out, err};
}

void standardOutputOnAClosedPipe()
{
    int ends[2];
    if (pipe(ends) == 0) {
        // With no reading end left, a write to standard output raises SIGPIPE, or fails with EPIPE
        // where that signal is ignored.
        close(ends[0]);
        dup2(ends[1], STDOUT_FILENO);
    }
}

void standardOutputInto(const std::string& path)
{
    dup2(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
}

std::function<void()> onAFilledDisk(const std::string& folder,
                                    const std::vector<std::pair<std::string, std::string>>& files, size_t room)
{
    // The arguments are captured by value because the function runs later, in the child. Making
    // the mounts private, recursively, comes before the tmpfs so that it does not spread to the
    // namespace outside.
    return [folder, files, room] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0)
            _exit(noNamespace);
        for (const auto& [name, bytes] : files) {
            const int fd = open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644);
            if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
                _exit(noNamespace);
            close(fd);
        }
        const int fill = open((folder + "/fill").c_str(), O_WRONLY | O_CREAT, 0644);
        char block[4096] = {};
        size_t filled = 0;
        for (ssize_t n; fill >= 0 && (n = write(fill, block, sizeof block)) > 0;)
            filled += static_cast<size_t>(n);
        // The min keeps the new length from wrapping below zero: with 200000 bytes filled and a
        // room of 300000, the file is cut to 0.
        if (fill >= 0 && ftruncate(fill, static_cast<off_t>(filled - std::min(room, filled))) != 0)
            _exit(noNamespace);
        close(fill);
    };
}

RunResult runOnTerminal(const std::string& binary, const std::vector<std::string>& argv,
                        const std::vector<std::string>& environment)
{
    int master, slave;
    struct termios raw;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty");
    tcgetattr(slave, &raw);
    // Raw mode turns off output processing, so a line feed is not changed to CR LF and the bytes
    // arrive as the program wrote them.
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
    // While the parent held this end open, reading the master would not end after the child had
    // gone.
    close(slave);
    std::string out = readAll(master);
    close(master);
    return {waitFor(child), out, {}};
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
    // The overload with an error code reports failure without throwing a filesystem error, which
    // would end the test process if it left a destructor.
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
    // The temporary stream is flushed and closed at the end of this statement, before the path is
    // handed to a program.
    std::ofstream(full, std::ios::binary) << bytes;
    return full;
}

// An empty file gives an empty string; nullopt means that it could not be opened.
std::optional<std::string> readFileIfAny(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}
