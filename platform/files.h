// Files over raw POSIX calls: the buffered text reader of a check stream
// and the one-shot writer of the result file.
// Every operation leaves an error code (0 for success) instead of stopping.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/layout.h"

// A reader's block, in whole pages of its own, apart from the reader's few
// fields: a read fills whole pages, and a page is touched only when a read
// reaches it.
struct alignas(pageSize) ReadBlock {
    uint8_t bytes[64 * 1024];
};

// Where a reader's reads go: the first into the few bytes of opening, which
// its owner keeps among the program's small variables, on a page every run
// touches, so that a file that small, such as every answer file, costs no
// page of its block; every read after it into block, up to mostPages of it.
// opening holds openingBytes and the room after them (TextReader).
struct ReadSpace {
    uint8_t* opening;
    size_t openingBytes;
    ReadBlock* block;
    size_t mostPages; // 1 to the block's pages
};

// Hands out a file's raw bytes one at a time from a block buffer, as stored:
// no translation of line ends or code pages. Where the text ends before the
// file does is its owner's rule, which ends it with endAt.
//
// The room: after the bytes a read gave, and after the end endAt sets,
// roomAfterText bytes can always be read, and they hold spaces. A scan may
// then load a window of up to that many bytes from any byte it may hand
// out, with no test of where they end, and finds them defined, whatever
// the block held before: a space is no line end and no digit. What it may
// take is still bounded by the text's end.
struct TextReader {
    static constexpr size_t blockSize = sizeof(ReadBlock::bytes);
    static constexpr size_t blockPages = blockSize / pageSize;
    static constexpr size_t roomAfterText = 64;
    static constexpr uint8_t roomByte = ' ';
    // Every read after the first fills the block from its start, so the
    // pages a file touches are those of its largest read, and a fresh page
    // costs more than a read: the second read asks for firstReadPages, each
    // one after it for twice as many as the last, up to the most. Each
    // leaves the room at the end of its pages, so that the room touches no
    // page the read did not.
    static constexpr size_t firstReadPages = 2;
    // The bytes the read of that index (0 for the first) asks for.
    static constexpr size_t bytesOfRead(size_t index, size_t openingBytes, size_t mostPages)
    {
        if (index == 0)
            return openingBytes;
        const size_t pages = index - 1 < 8 ? firstReadPages << (index - 1) : mostPages;
        return (pages < mostPages ? pages : mostPages) * pageSize - roomAfterText;
    }

    int fd;
    int error;       // of the last operation; takeError reads and clears it
    size_t reads;    // made so far
    size_t position; // next byte to hand out
    size_t limit;    // end of the bytes to hand out in block
    bool ended;      // no more reads: the file's end, a failed read or endAt
    uint8_t* block;  // the bytes of the last read, from the opening or the block
    ReadSpace space;

    // Opens an existing file read-only, once, and makes the first read. A
    // directory does not open: the first read fails with EISDIR, which is
    // then the open's error.
    void open(const char* path, const ReadSpace& into);
    // The same for a file already open on descriptor, such as standard
    // input: the reader owns it from here on. A descriptor that is not open
    // leaves EBADF, a directory EISDIR, as open would.
    void openDescriptor(int descriptor, const ReadSpace& into);
    bool isOpen() const { return fd >= 0; }
    void close();
    bool hasBuffered() const { return position < limit; }
    // Reads the next bytes into the block, from its start; false when none
    // came: at the end of the file, after endAt, or on a failed read, whose
    // error code is left behind (the caller must not take it for the end).
    bool refill();
    // The text ends at offset in the block, at or after the position: no
    // byte from there on is handed out, and nothing more is read.
    void endAt(size_t offset)
    {
        limit = offset;
        ended = true;
        keepRoomAt(offset);
    }
    // The next byte; only while hasBuffered.
    uint8_t readByte() { return block[position++]; }
    // The bytes already in the block and not yet handed out, for loops that
    // want to scan them in place; drop the ones used with skipBuffered.
    const uint8_t* buffered(size_t& count) const;
    void skipBuffered(size_t count) { position += count; }
    // Whether the byte readByte gave last is byte and still lies in the
    // block, just before the buffered ones.
    bool lastReadIs(uint8_t byte) const { return position > 0 && block[position - 1] == byte; }
    int takeError();
    // Gives other this reader's block for its reads from its next on; this
    // reader reads no more, as at the end of its file. For a file read
    // whole before other's: the pages its reads touched serve other's.
    void lendBlockTo(TextReader& other)
    {
        other.space.block = space.block;
        ended = true;
    }

private:
    void keepRoomAt(size_t offset) { __builtin_memset(block + offset, roomByte, roomAfterText); }
    void startReading(const ReadSpace& into);
    void readFirst(); // a directory closes fd
};

// Whether an error of opening a file means it is not there for the reader
// (no such file or folder, a directory, a loop of links, a name too long, no
// permission) rather than a fault of the machine (no descriptors or memory
// left, an I/O error) that says nothing about the file.
bool isAbsentFileError(int error);

// A file the result file must not be: the one open on fd, or, when fd is
// negative, the one path names.
struct KeptFile {
    int fd;
    const char* path;
};

// Creates the file, or writes over an existing one and cuts it to the bytes,
// and writes the bytes. Returns the first error of the create, the writes or
// the close. An existing file is compared with the kept files before
// anything is written: the same file as one of them is refused with EEXIST
// and left as it was, and so, with the error, is one that cannot be told
// from them, and a regular one the bytes would not fit (past the file-size
// limit, EFBIG; no room on the disk, ENOSPC). A write that fails once begun
// takes itself back: a file it made is removed, an existing one emptied;
// never is a part of the bytes left behind.
int writeNewFile(const char* path, const char* bytes, size_t count, const KeptFile* keep, size_t keepCount);

// Writes all bytes to an open descriptor, waiting while a non-blocking one
// is full; returns 0 or the error.
int writeAll(int fd, const char* bytes, size_t count);

// The same for the bytes of parts, in one system call where the descriptor
// takes them all at once; the parts are used up.
struct iovec;
int writeAll(int fd, iovec* parts, size_t count);
