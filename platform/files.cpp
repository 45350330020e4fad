#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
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

// "The same file" is one file of the system, by device and inode, whatever
// names reach it: a hard link, or a symbolic link, which stat and open both
// follow. A result file that this open makes new is none of the kept files,
// even when its name is that of one that is missing. An existing one is
// compared with each: a name that reaches no file (no such file or folder,
// a loop of links or a chain too long to follow, a name longer than the
// system takes) is no file it could be; any other failure to find a kept
// file's identity (an fstat that fails, a folder that may not be searched)
// leaves open whether it is the result, and refuses the result.
bool namesNoFile(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG;
}

// 0 when the kept file is another file than target or none at all, EEXIST
// when it is target, else the error that hides which.
int compareKept(const KeptFile& file, const struct stat& target)
{
    struct stat info;
    int result =
        file.fd >= 0 ? retried([&] { return fstat(file.fd, &info); }) : retried([&] { return stat(file.path, &info); });
    if (result != 0)
        return file.fd < 0 && namesNoFile(errno) ? 0 : errno;
    return info.st_dev == target.st_dev && info.st_ino == target.st_ino ? EEXIST : 0;
}

// Whether count bytes can go at the start of the existing regular file with
// no part of them failing: within the file-size limit, and with the room
// reserved where the file system can reserve it (a full disk refuses here).
// The file's size and bytes are not touched.
int roomFor(int fd, size_t count)
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && count > limit.rlim_cur)
        return EFBIG;
    const off_t length = static_cast<off_t>(count);
    if (count > 0 && retried([&] { return fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length); }) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    return 0;
}

// Whether the existing file open on fd may take count bytes: it is none of
// the kept files, it can be told from them, and a regular one has room for
// them (regular says which). On any error the file is left as it was.
int mayWriteExisting(int fd, const KeptFile* keep, size_t keepCount, size_t count, bool& regular)
{
    struct stat target;
    if (retried([&] { return fstat(fd, &target); }) != 0)
        return errno;
    for (size_t i = 0; i < keepCount; i++)
        if (int error = compareKept(keep[i], target); error != 0)
            return error;
    regular = S_ISREG(target.st_mode);
    return regular ? roomFor(fd, count) : 0;
}

// After a write that failed part way: a file made for it is removed (or
// emptied, when made through a symbolic link, whose name is not the
// file's), an existing one emptied, so that no part of a report is ever
// taken for one.
void takeBack(const char* path, int fd, bool isNew)
{
    struct stat made, named;
    if (isNew && fstat(fd, &made) == 0 && lstat(path, &named) == 0 && made.st_dev == named.st_dev &&
        made.st_ino == named.st_ino && unlink(path) == 0)
        return;
    retried([&] { return ftruncate(fd, 0); });
}

int openForWriting(const char* path, int flags)
{
    return retried([&] { return ::openat(AT_FDCWD, path, O_WRONLY | O_CLOEXEC | flags, 0666); });
}

// The result file, made new when it is not there (isNew), else opened
// without truncation, so that a refused file is left whole. A symbolic link
// to a file not there yet makes that file: O_EXCL never follows a link. Every
// open is openat, one system call with any C library (musl adds an fcntl to
// open for O_CLOEXEC).
int openResultFile(const char* path, bool& isNew)
{
    int fd = openForWriting(path, O_CREAT | O_EXCL);
    isNew = fd >= 0;
    if (fd < 0 && errno == EEXIST)
        fd = openForWriting(path, 0);
    if (fd < 0 && errno == ENOENT) {
        fd = openForWriting(path, O_CREAT);
        isNew = fd >= 0;
    }
    return fd;
}

void waitUntilWritable(int fd)
{
    struct pollfd ready = {fd, POLLOUT, 0};
    retried([&] { return poll(&ready, 1, -1); });
}

void waitUntilReadable(int fd)
{
    struct pollfd ready = {fd, POLLIN, 0};
    retried([&] { return poll(&ready, 1, -1); });
}

// Drops the written bytes from the front of parts.
void useUp(iovec*& parts, size_t& count, size_t written)
{
    while (count > 0 && written >= parts->iov_len) {
        written -= parts->iov_len;
        parts++;
        count--;
    }
    if (count > 0) {
        parts->iov_base = static_cast<char*>(parts->iov_base) + written;
        parts->iov_len -= written;
    }
}

} // namespace

// Both inline: an open by name costs no more than before there were two.
[[gnu::always_inline]] inline void TextReader::startReading(const ReadSpace& into)
{
    space = into;
    space.mostPages = into.mostPages < 1 ? 1 : into.mostPages < blockPages ? into.mostPages : blockPages;
    block = space.opening;
    reads = 0;
    position = limit = 0;
    ended = false;
    error = 0;
}

// The first read tells what an open does not: a directory opens, but cannot
// be read. Any other error of the read is left for the owner, a failed read
// as any other.
[[gnu::always_inline]] inline void TextReader::readFirst()
{
    if (refill() || error != EISDIR)
        return;
    closeQuietly(fd);
    fd = -1;
}

void TextReader::open(const char* path, const ReadSpace& into)
{
    startReading(into);
    fd = retried([&] { return ::openat(AT_FDCWD, path, O_RDONLY | O_CLOEXEC); });
    if (fd < 0)
        error = errno;
    else
        readFirst();
}

void TextReader::openDescriptor(int descriptor, const ReadSpace& into)
{
    startReading(into);
    fd = fcntl(descriptor, F_GETFD) < 0 ? -1 : descriptor; // one open for writing only fails at its first read
    if (fd < 0)
        error = errno;
    else
        readFirst();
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
    if (ended || fd < 0)
        return false;
    uint8_t* const into = reads == 0 ? space.opening : space.block->bytes;
    const size_t want = bytesOfRead(reads, space.openingBytes, space.mostPages);
    ssize_t count = retried([&] { return ::read(fd, into, want); });
    while (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) { // a non-blocking pipe: its bytes are waited for
        waitUntilReadable(fd);
        count = retried([&] { return ::read(fd, into, want); });
    }
    reads++;
    if (count <= 0) {
        error = count < 0 ? errno : 0;
        ended = true;
        return false;
    }
    block = into;
    position = 0;
    limit = static_cast<size_t>(count);
    keepRoomAt(limit);
    return true;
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

// A write that took nothing (written 0) is an I/O error, not a retry: it
// would be repeated for ever.
int writeAll(int fd, const char* bytes, size_t count)
{
    iovec whole = {const_cast<char*>(bytes), count};
    return writeAll(fd, &whole, 1);
}

int writeAll(int fd, iovec* parts, size_t count)
{
    for (;;) {
        while (count > 0 && parts->iov_len == 0) {
            parts++;
            count--;
        }
        if (count == 0)
            return 0;
        ssize_t written = retried([&] { return ::writev(fd, parts, static_cast<int>(count)); });
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            waitUntilWritable(fd);
            continue;
        }
        if (written <= 0)
            return written < 0 ? errno : EIO;
        useUp(parts, count, static_cast<size_t>(written));
    }
}

// An existing file is written over from its start and then cut to the
// bytes written, never emptied first, so that a file refused before the
// write, or one without room, keeps its bytes.
int writeNewFile(const char* path, const char* bytes, size_t count, const KeptFile* keep, size_t keepCount)
{
    bool isNew, regular = true;
    int fd = openResultFile(path, isNew);
    if (fd < 0)
        return errno;
    int error = isNew ? 0 : mayWriteExisting(fd, keep, keepCount, count, regular);
    if (error == 0) {
        error = writeAll(fd, bytes, count);
        if (error == 0 && !isNew && regular && retried([&] { return ftruncate(fd, static_cast<off_t>(count)); }) != 0)
            error = errno;
        if (error != 0)
            takeBack(path, fd, isNew);
    }
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    return error;
}
