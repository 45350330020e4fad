// Runs commands side by side, interleaved round by round, and prints for
// each its median and best wall time and its peak resident memory.
// Usage: runner ROUNDS CASES, where CASES holds lines "name command arg...".
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

struct Command {
    std::string name;
    std::vector<std::string> argv;
    std::vector<double> milliseconds;
    long maxRssKb = 0;
};

static double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

static void runOnce(Command& command)
{
    std::vector<char*> args;
    for (auto& a : command.argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    double start = now();
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        execv(args[0], args.data());
        _exit(127);
    }
    int status;
    rusage usage;
    wait4(child, &status, 0, &usage);
    command.milliseconds.push_back(now() - start);
    command.maxRssKb = std::max(command.maxRssKb, usage.ru_maxrss);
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
        for (std::string word; words >> word;)
            command.argv.push_back(word);
        if (!command.argv.empty())
            commands.push_back(command);
    }
    for (int round = 0; round < rounds; round++)
        for (Command& command : commands)
            runOnce(command);
    for (Command& command : commands) {
        auto& t = command.milliseconds;
        std::sort(t.begin(), t.end());
        printf("%s %.4f %.4f %ld\n", command.name.c_str(), t[t.size() / 2], t[0], command.maxRssKb);
    }
}
