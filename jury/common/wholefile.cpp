#include "jury/common/wholefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "jury/common/cli.h"
#include "jury/common/stops.h"

namespace {

void waitUntil(int fd, short event)
{
    pollfd ready = {fd, event, 0};
    while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
}

// Appends what the descriptor holds, until its end or until bytes holds
// more than most; 0 or the error of a read. Each read asks for as much as
// is likely to come, the room it takes being zeroed first: a regular
// file's size and a byte more to see its end, otherwise a page at first and
// twice as much each time after, up to 64 KiB.
int readUpTo(int fd, size_t most, size_t expected, std::string& bytes)
{
    constexpr size_t page = 4096, block = 65536;
    for (size_t chunk = expected > 0 ? expected + 1 : page; bytes.size() <= most; chunk = std::min(2 * chunk, block)) {
        const size_t had = bytes.size(), want = std::min(chunk, most + 1 - had);
        bytes.resize(had + want);
        const ssize_t count = read(fd, bytes.data() + had, want);
        bytes.resize(had + static_cast<size_t>(std::max<ssize_t>(count, 0)));
        if (count == 0)
            return 0;
        if (count > 0 || errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return errno;
        waitUntil(fd, POLLIN);
    }
    return 0;
}

Reading tooLarge(const std::string& shown, const ReadBound& bound)
{
    complain(shown, "larger than " + std::to_string(bound.most) + " bytes, " + bound.largest + "; not read further");
    return Reading::TooLarge;
}

// Whether the error means that the name reaches no file at all.
bool namesNoFile(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG;
}

int writeAll(int fd, const std::string& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
        if (count > 0) {
            done += static_cast<size_t>(count);
        } else if (count == 0) {
            return EIO;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            waitUntil(fd, POLLOUT);
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

bool cannotBeWritten(const std::string& path, int error)
{
    return complain(path, std::string("cannot be written: ") + strerror(error));
}

// The file a name leads to: a symbolic link followed to the file it names,
// where there is one; a link that leads nowhere is itself the target.
std::string targetOf(const std::string& path)
{
    struct stat link;
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return path;
    std::string target = real;
    free(real);
    return target;
}

// What is there now: none, a regular file, or something written as a
// stream (a device, a pipe, a socket); a folder is refused by its error.
enum class Found { None, File, Stream };

int find(const std::string& target, Found& found, mode_t& mode)
{
    struct stat info;
    if (stat(target.c_str(), &info) != 0) {
        found = Found::None;
        return errno == ENOENT ? 0 : errno;
    }
    mode = info.st_mode & 07777;
    found = S_ISREG(info.st_mode) ? Found::File : Found::Stream;
    return S_ISDIR(info.st_mode) ? EISDIR : 0;
}

// A new file beside target, with a name of its own that no other run
// takes: ".NAME.XXXXXXXX.part". Its descriptor, or -1 with errno.
int makeTemporary(const std::string& target, std::string& temporary)
{
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1).substr(0, 200);
    static unsigned made = 0;
    for (int attempt = 0; attempt < 100; attempt++) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        char mark[9];
        snprintf(mark, sizeof mark, "%08x",
                 static_cast<unsigned>(getpid()) * 2654435761u ^ static_cast<unsigned>(now.tv_nsec) ^ made++);
        temporary = folder + "." + name + "." + mark + ".part";
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// 0, or the error after which no temporary is left.
int writeAndRename(const std::string& target, Found found, mode_t mode, const std::string& bytes)
{
    const StopsHeld held;
    std::string temporary;
    const int fd = makeTemporary(target, temporary);
    if (fd < 0)
        return errno;
    int error = found == Found::File && fchmod(fd, mode) != 0 ? errno : writeAll(fd, bytes);
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
        unlink(temporary.c_str());
    return error;
}

int writeStraight(const std::string& target, const std::string& bytes)
{
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, bytes);
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// The file open on the descriptor, told by shown in the line.
Reading readDescriptorWithin(int fd, const std::string& shown, const ReadBound& bound, std::string& bytes)
{
    struct stat info;
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (regular && static_cast<uintmax_t>(info.st_size) > bound.most)
        return tooLarge(shown, bound);
    if (int error = readUpTo(fd, bound.most, regular ? static_cast<size_t>(info.st_size) : 0, bytes); error != 0) {
        complain(shown, std::string("cannot be read: ") + strerror(error));
        return Reading::Failed;
    }
    return bytes.size() > bound.most ? tooLarge(shown, bound) : Reading::Whole;
}

} // namespace

Reading readWithin(const std::string& path, const ReadBound& bound, std::string& bytes)
{
    if (path == "-")
        return readDescriptorWithin(STDIN_FILENO, standardInputName, bound, bytes);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        complain(path, std::string("cannot be read: ") + strerror(errno));
        return Reading::Failed;
    }
    const Reading reading = readDescriptorWithin(fd, path, bound, bytes);
    close(fd);
    return reading;
}

void CallFiles::add(const std::string& path, const char* how)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
        files_.push_back({info.st_dev, info.st_ino, path, how});
}

void CallFiles::addDescriptor(int fd, const std::string& shown)
{
    struct stat info;
    if (fstat(fd, &info) == 0)
        files_.push_back({info.st_dev, info.st_ino, shown, "reads"});
}

bool CallFiles::allow(const std::string& target) const
{
    return allowAt(AT_FDCWD, target, target);
}

bool CallFiles::allowAt(int folder, const std::string& name, const std::string& shown) const
{
    struct stat info;
    if (fstatat(folder, name.c_str(), &info, 0) != 0) {
        return namesNoFile(errno) ||
               complain(shown, std::string("cannot be told from the files this call reads: ") + strerror(errno));
    }
    for (const Identity& file : files_)
        if (file.device == info.st_dev && file.inode == info.st_ino)
            return complain(shown, "is " + file.shown + ", which this call " + file.how + "; not written over");
    return true;
}

bool canWriteWhole(const std::string& path)
{
    const std::string target = targetOf(path);
    Found found;
    mode_t mode = 0;
    if (int error = find(target, found, mode); error != 0)
        return cannotBeWritten(path, error);
    if (found == Found::Stream)
        return true;
    const StopsHeld held; // until the trial file is gone again
    std::string temporary;
    const int fd = makeTemporary(target, temporary);
    if (fd < 0)
        return cannotBeWritten(path, errno);
    close(fd);
    unlink(temporary.c_str());
    return true;
}

bool writeWholeFile(const char* path, const std::string& bytes)
{
    if (path == nullptr) {
        bool written = fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
        return (fflush(stdout) == 0 && written) || cannotBeWritten("standard output", errno);
    }
    const std::string target = targetOf(path);
    Found found;
    mode_t mode = 0;
    int error = find(target, found, mode);
    if (error == 0)
        error = found == Found::Stream ? writeStraight(target, bytes) : writeAndRename(target, found, mode, bytes);
    return error == 0 || cannotBeWritten(path, error);
}
