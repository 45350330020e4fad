/* The physical floor of a check on this machine: a static program that
 * opens the three files, reads each whole into one 64 KiB buffer, writes the
 * six bytes of an ok report and exits, parsing nothing. What any checker of
 * this problem must pay; the time above it is the checker's own.
 *
 * Built with -DCHECKER_CALLS it makes the system calls the checker makes
 * beside its reading, and reads as the checker does, so that the time above
 * it is the checker's instructions and pages alone: the two signals blocked
 * in one call; each file's first read a few bytes into a small buffer of its
 * own, and the reads after it the sizes the checker asks for, taken from
 * its code by the build (bench/readsizes.cpp: READS_INPUT, READS_OUTPUT,
 * READS_ANSWER), the answer's total lying in its first read; and the
 * terminal query of the console before its one write. */
#include <fcntl.h>
#include <unistd.h>
#ifdef CHECKER_CALLS
#include <signal.h>
#include <sys/ioctl.h>
#endif

static char buffer[65536];

#ifdef CHECKER_CALLS
static const size_t readSizes[3][READ_COUNT] = {READS_INPUT, READS_OUTPUT, READS_ANSWER};
static char openings[3][READ_OPENING_MOST];

static void readAsTheChecker(int fd, int role)
{
    if (read(fd, openings[role], readSizes[role][0]) <= 0 || role == 2)
        return;
    for (size_t i = 1; read(fd, buffer, readSizes[role][i < READ_COUNT ? i : READ_COUNT - 1]) > 0; i++)
        ;
}
#endif

int main(int argc, char** argv)
{
#ifdef CHECKER_CALLS
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGPIPE);
    sigaddset(&blocked, SIGXFSZ);
    sigprocmask(SIG_BLOCK, &blocked, 0);
#endif
    for (int i = 1; i <= 3 && i < argc; i++) {
        int fd = open(argv[i], O_RDONLY);
        if (fd < 0)
            return 1;
#ifdef CHECKER_CALLS
        readAsTheChecker(fd, i - 1);
#else
        while (read(fd, buffer, sizeof buffer) > 0)
            ;
#endif
    }
#ifdef CHECKER_CALLS
    struct winsize window;
    ioctl(1, TIOCGWINSZ, &window);
#endif
    if (write(1, "ok  \r\n", 6) != 6)
        return 1;
    return 0;
}
