/* The physical floor of a check on this machine: a static program that
 * opens the three files, reads each whole into one 64 KiB buffer, writes the
 * six bytes of an ok report and exits, parsing nothing. What any checker of
 * this problem must pay; the time above it is the checker's own.
 *
 * Built with -DCHECKER_CALLS it makes the system calls the checker makes
 * beside its reading, and reads as the checker does, so that the time above
 * it is the checker's instructions and pages alone: the two signals ignored
 * and the terminal query of the console, a status of each file as it opens,
 * the test description read 8 KiB at a time, and the three files closed. */
#include <fcntl.h>
#include <unistd.h>
#ifdef CHECKER_CALLS
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#endif

static char buffer[65536];

int main(int argc, char** argv)
{
#ifdef CHECKER_CALLS
    struct winsize window;
    struct stat status;
    int opened[3] = {-1, -1, -1};
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    ioctl(1, TIOCGWINSZ, &window);
#endif
    for (int i = 1; i <= 3 && i < argc; i++) {
        int fd = open(argv[i], O_RDONLY);
        if (fd < 0)
            return 1;
#ifdef CHECKER_CALLS
        opened[i - 1] = fd;
        fstat(fd, &status);
        while (read(fd, buffer, i == 1 ? 8192 : sizeof buffer) > 0)
            ;
#else
        while (read(fd, buffer, sizeof buffer) > 0)
            ;
#endif
    }
    if (write(1, "ok  \r\n", 6) != 6)
        return 1;
#ifdef CHECKER_CALLS
    for (int i = 0; i < 3; i++)
        close(opened[i]);
#endif
    return 0;
}
