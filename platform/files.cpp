#include "platform/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int openReadOnly(const char* path, int& error)
{
    int fd;
    do
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    error = fd < 0 ? errno : 0;
    return fd;
}

void closeQuietly(int fd)
{
    ::close(fd); // even on EINTR the descriptor is gone; retrying is wrong
}

} // namespace

void TextReader::open(const char* path)
{
    position = limit = 0;
    textEnded = false;
    fd = openReadOnly(path, error);
    if (fd < 0)
        return;
    struct stat info;
    error = fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (error != 0) {
        closeQuietly(fd);
        fd = -1;
    }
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
    ssize_t count;
    do
        count = ::read(fd, block, blockSize);
    while (count < 0 && errno == EINTR);
    if (count <= 0) {
        textEnded = true;
        return false;
    }
    position = 0;
    limit = static_cast<size_t>(count);
    if (auto* marker = static_cast<const uint8_t*>(memchr(block, textEndByte, limit))) {
        limit = static_cast<size_t>(marker - block);
        textEnded = true;
    }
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

int byteFileSize(const char* path, int64_t& size)
{
    int error;
    int fd = openReadOnly(path, error);
    if (fd < 0)
        return error;
    struct stat info;
    error = fstat(fd, &info) == 0 ? 0 : errno;
    size = error == 0 ? static_cast<int64_t>(info.st_size) : 0;
    closeQuietly(fd);
    return error;
}

int writeAll(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return 0;
}

int writeNewFile(const char* path, const char* bytes, size_t count)
{
    int fd;
    do
        fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, bytes, count);
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    return error;
}
