// Runs commands side by side, interleaved round by round, each round in a
// shuffled order, and prints for each its median and best wall time, its
// peak resident memory and its median count of page faults.
// Usage: runner ROUNDS CASES, where CASES holds lines "name command arg...";
// an argument "<file" gives the command its standard input from the file.
// The page faults of a child count the few of its start before the exec.
//
// The peak is read from one more run, stopped as it exits (ptrace), as the
// VmHWM of its own image: a child's ru_maxrss would also count the pages of
// the runner it was forked from, before its exec.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

struct Command {
    std::string name;
    std::vector<std::string> argv;
    std::string input = "/dev/null";
    std::vector<double> milliseconds;
    std::vector<long> pageFaults; // minor ones: the files are in the page cache
    long maxRssKb = 0;
};

static double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The command in a child with standard input and output on /dev/null;
// traced, it stops at its exec, with its new image.
static pid_t start(Command& command, bool traced)
{
    std::vector<char*> args;
    for (auto& a : command.argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int in = open(command.input.c_str(), O_RDONLY), null = open("/dev/null", O_RDWR);
        dup2(in, 0);
        dup2(null, 1);
        if (traced)
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return child;
}

static void runOnce(Command& command)
{
    double begin = now();
    pid_t child = start(command, false);
    int status;
    struct rusage usage;
    wait4(child, &status, 0, &usage);
    command.milliseconds.push_back(now() - begin);
    command.pageFaults.push_back(usage.ru_minflt + usage.ru_majflt);
}

static long vmHwmKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

static long peakResidentKb(Command& command)
{
    pid_t child = start(command, true);
    int status;
    long peak = -1;
    waitpid(child, &status, 0);
    ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));
    ptrace(PTRACE_CONT, child, nullptr, nullptr);
    while (waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
            peak = vmHwmKb(child); // exiting, its memory not yet released
        ptrace(PTRACE_CONT, child, nullptr, nullptr);
    }
    return peak;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: runner ROUNDS CASES\n");
        return 2;
    }
    int rounds = atoi(argv[1]);
    std::vector<Command> commands;
    std::ifstream cases(argv[2]);
    for (std::string line; std::getline(cases, line);) {
        std::istringstream words(line);
        Command command;
        words >> command.name;
        for (std::string word; words >> word;) {
            if (word[0] == '<')
                command.input = word.substr(1);
            else
                command.argv.push_back(word);
        }
        if (!command.argv.empty())
            commands.push_back(command);
    }
    // Each round in its own order: a run right after a heavy one (the
    // iostream checker) starts with caches full of the other's memory and
    // is slower for it, so a fixed order would weigh on one case alone.
    std::vector<size_t> order(commands.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::mt19937 shuffler(1);
    for (int round = 0; round < rounds; round++) {
        std::shuffle(order.begin(), order.end(), shuffler);
        for (size_t i : order)
            runOnce(commands[i]);
    }
    for (Command& command : commands)
        command.maxRssKb = peakResidentKb(command);
    for (Command& command : commands) {
        auto& t = command.milliseconds;
        auto& faults = command.pageFaults;
        std::sort(t.begin(), t.end());
        std::sort(faults.begin(), faults.end());
        printf("%s %.4f %.4f %ld %ld\n", command.name.c_str(), t[t.size() / 2], t[0], command.maxRssKb,
               faults[faults.size() / 2]);
    }
}
