/* The physical floor of a check on this machine: a static program that
 * opens the three files, reads each whole into one 64 KiB buffer, writes the
 * six bytes of an ok report and exits, parsing nothing. What any checker of
 * this problem must pay; the time above it is the checker's own. */
#include <fcntl.h>
#include <unistd.h>

static char buffer[65536];

int main(int argc, char** argv)
{
    for (int i = 1; i <= 3 && i < argc; i++) {
        int fd = open(argv[i], O_RDONLY);
        if (fd < 0)
            return 1;
        while (read(fd, buffer, sizeof buffer) > 0)
            ;
    }
    return write(1, "ok  \r\n", 6) == 6 ? 0 : 1;
}
