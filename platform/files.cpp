#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Repeats a system call that a signal interrupted before it did anything.
template <class Call>
auto retried(Call call)
{
    decltype(call()) result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

void closeQuietly(int fd)
{
    ::close(fd); // even on EINTR the descriptor is gone; retrying is wrong
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Empties the regular file open on fd, unless it is the same file as one
// open on a descriptor in keep: that one is refused with EEXIST. A pipe or a
// device has nothing to empty.
int emptyUnlessKept(int fd, const int* keep, size_t keepCount)
{
    struct stat target, other;
    if (fstat(fd, &target) != 0)
        return errno;
    for (size_t i = 0; i < keepCount; i++)
        if (fstat(keep[i], &other) == 0 && sameFile(target, other))
            return EEXIST;
    if (S_ISREG(target.st_mode) && ftruncate(fd, 0) != 0)
        return errno;
    return 0;
}

void waitUntilWritable(int fd)
{
    struct pollfd ready = {fd, POLLOUT, 0};
    retried([&] { return poll(&ready, 1, -1); });
}

} // namespace

// Both inline: an open by name costs no more than before there were two.
[[gnu::always_inline]] inline void TextReader::startReading(ReadBlock& storage, size_t mostBlockPages)
{
    block = storage.bytes;
    mostPages = mostBlockPages < 1 ? 1 : mostBlockPages < blockPages ? mostBlockPages : blockPages;
    readPages = mostPages < 2 ? mostPages : 2;
    position = limit = 0;
    textEnded = false;
}

[[gnu::always_inline]] inline void TextReader::takeSize()
{
    struct stat info;
    error = fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    size = error == 0 ? static_cast<int64_t>(info.st_size) : 0;
    if (error != 0) {
        closeQuietly(fd);
        fd = -1;
    }
}

void TextReader::open(const char* path, ReadBlock& storage, size_t mostBlockPages)
{
    startReading(storage, mostBlockPages);
    fd = retried([&] { return ::openat(AT_FDCWD, path, O_RDONLY | O_CLOEXEC); });
    error = fd < 0 ? errno : 0;
    if (fd >= 0)
        takeSize();
}

void TextReader::openDescriptor(int descriptor, ReadBlock& storage, size_t mostBlockPages)
{
    startReading(storage, mostBlockPages);
    fd = descriptor;
    takeSize();
}

void TextReader::close()
{
    if (fd >= 0)
        closeQuietly(fd);
    fd = -1;
    error = 0;
}

bool TextReader::refill()
{
    if (textEnded || fd < 0)
        return false;
    ssize_t count = retried([&] { return ::read(fd, block, readPages * pageSize); });
    readPages = 2 * readPages < mostPages ? 2 * readPages : mostPages;
    if (count <= 0) {
        error = count < 0 ? errno : 0;
        textEnded = true;
        return false;
    }
    position = 0;
    limit = static_cast<size_t>(count);
    size_t marker = findEndMarker(block, limit);
    textEnded = marker < limit;
    limit = marker;
    return position < limit;
}

const uint8_t* TextReader::buffered(size_t& count) const
{
    count = limit - position;
    return block + position;
}

int TextReader::takeError()
{
    int code = error;
    error = 0;
    return code;
}

bool isAbsentFileError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case ELOOP:
    case ENAMETOOLONG:
    case EACCES:
    case EPERM: return true;
    default: return false;
    }
}

int writeAll(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        ssize_t written = retried([&] { return ::write(fd, bytes, count); });
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            waitUntilWritable(fd);
            continue;
        }
        if (written <= 0)
            return written < 0 ? errno : EIO;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return 0;
}

// Opened without truncation, so that a refused file is left whole. Both
// opens are openat, one system call with any C library (musl adds an fcntl
// to open for O_CLOEXEC).
int writeNewFile(const char* path, const char* bytes, size_t count, const int* keep, size_t keepCount)
{
    int fd = retried([&] { return ::openat(AT_FDCWD, path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666); });
    if (fd < 0)
        return errno;
    int error = emptyUnlessKept(fd, keep, keepCount);
    if (error == 0)
        error = writeAll(fd, bytes, count);
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    return error;
}
