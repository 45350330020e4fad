// The writer under a pipe that takes a report a piece at a time: every byte
// of every part arrives once and in order, whatever the writes took.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>

namespace {

std::string readAllOf(int fd)
{
    std::string got;
    char buffer[1000]; // less than a part: the writer meets a full pipe again and again
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        got.append(buffer, static_cast<size_t>(n));
    return got;
}

// Bytes that differ from their neighbours, so that a byte sent twice or
// left out shows.
std::string countingFrom(size_t start, size_t count)
{
    std::string bytes;
    for (size_t i = 0; i < count; i++)
        bytes += static_cast<char>((start + i) % 251);
    return bytes;
}

TEST(WriteAllTest, PartsThroughANonBlockingPipeOfOnePage)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    fcntl(ends[1], F_SETPIPE_SZ, 4096);
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    // The first write takes one page: all of the first part but its last byte.
    const std::string first = countingFrom(0, 4097), second = countingFrom(1, 5001), third = countingFrom(2, 7003);
    iovec parts[] = {{const_cast<char*>(first.data()), first.size()},
                     {nullptr, 0},
                     {const_cast<char*>(second.data()), second.size()},
                     {const_cast<char*>(third.data()), third.size()},
                     {nullptr, 0}};
    std::string got;
    std::thread reader([&] { got = readAllOf(ends[0]); });
    EXPECT_EQ(writeAll(ends[1], parts, 5), 0);
    close(ends[1]);
    reader.join();
    close(ends[0]);
    EXPECT_EQ(got, first + second + third);
}

TEST(WriteAllTest, NothingToWriteIsDoneAtOnce)
{
    iovec none[] = {{nullptr, 0}, {nullptr, 0}};
    EXPECT_EQ(writeAll(STDOUT_FILENO, none, 2), 0);
    EXPECT_EQ(writeAll(STDOUT_FILENO, "", 0), 0);
}

} // namespace
