// Files over raw POSIX calls: the buffered text reader of a check stream,
// the size query of a byte file and the one-shot writer of the result file.
// Every operation leaves an error code (0 for success) instead of stopping.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

// Hands out a file's raw bytes one at a time from a block buffer. The
// readable text ends at the physical end of the file or before its first
// byte 26, whichever comes first; nothing behind a 26 is ever read.
struct TextReader {
    static constexpr size_t blockSize = 64 * 1024;
    static constexpr uint8_t textEndByte = 26;

    int fd;
    int error;       // of the last operation; takeError reads and clears it
    size_t position; // next byte to hand out
    size_t limit;    // end of the readable bytes in block
    bool textEnded;  // the end of the text has been seen: a 26 or the file's end
    uint8_t block[blockSize];

    // Opens an existing file read-only. A directory does not open.
    void open(const char* path);
    void close();
    // True at the end of the text. Consumes nothing, but refills the block
    // when it is empty; a failed refill counts as the end of the file.
    bool atEnd()
    {
        error = 0;
        return position >= limit && !refill();
    }
    uint8_t readByte()
    {
        if (position < limit || refill()) {
            error = 0;
            return block[position++];
        }
        error = EIO; // read past the end of the text
        return textEndByte;
    }
    // The readable bytes already in the block, for loops that want to scan
    // them in place; drop the ones used with skipBuffered.
    const uint8_t* buffered(size_t& count) const;
    void skipBuffered(size_t count) { position += count; }
    int takeError();

private:
    bool refill(); // false at the end of the text
};

// The size in bytes of an existing file, opened read-only for the query.
int byteFileSize(const char* path, int64_t& size);

// Creates or empties the file and writes the bytes. Returns the first error
// of the create, the writes or the close; a created file stays on disk.
int writeNewFile(const char* path, const char* bytes, size_t count);

// Writes all bytes to an open descriptor; returns 0 or the error.
int writeAll(int fd, const char* bytes, size_t count);
