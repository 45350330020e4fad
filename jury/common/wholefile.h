// Whole files, as the jury's tools read and write them.
//
// Every read has a bound: a file is read whole up to the largest size a
// file of its kind can validly have, and one larger is refused once that
// many bytes and one more have come (a regular file larger than that by its
// size, before any byte is read), so that /dev/zero or a sparse file of
// gigabytes costs a few milliseconds and the bound in memory. A
// non-blocking descriptor (a judge's pipe) is waited on, not failed.
//
// Every file is written whole or not at all: under a temporary name in its
// folder, renamed over the file when all of it is written, with the stop
// signals held meanwhile (stops.h). A stop, a full disk or the file-size
// limit leaves the earlier file as it was, or no file, never a cut one. A
// name that leads to a device or a pipe (/dev/stdout, a FIFO) is written
// straight, as a stream has no earlier bytes to keep. A symbolic link is
// written through: the file it leads to is the one replaced.
//
// A tool never writes over a file its call reads or runs: the target is
// compared with each of them by device and inode (hard and symbolic links
// included, the checker's rule for its result file) before anything is
// written.
//
// Every function that fails says why in one line on standard error,
// "PROGRAM: FILE: what happened", and returns false.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

// The largest file of a kind, and the words that say so in the line that
// refuses a larger one: "the largest a valid test can be (3000 pairs of the
// longest lines)".
struct ReadBound {
    size_t most;
    std::string largest;
};

enum class Reading { Whole, TooLarge, Failed };

// The file named on the command line, "-" being standard input, read whole
// into bytes; TooLarge and Failed have said why.
Reading readWithin(const std::string& path, const ReadBound& bound, std::string& bytes);

// The files a call reads or runs, by identity.
class CallFiles {
public:
    // The file at path, unless there is none there (a missing output); how
    // the call uses it, "reads" or "runs", for the line that refuses it.
    void add(const std::string& path, const char* how = "reads");
    // The file open on the descriptor, told by shown.
    void addDescriptor(int fd, const std::string& shown);

    // Whether target may be written: it is none of these files. False, with
    // the line, when it is one of them, or when what it is cannot be told.
    bool allow(const std::string& target) const;
    // The same for the entry `name` of the folder open on descriptor folder,
    // told by shown.
    bool allowAt(int folder, const std::string& name, const std::string& shown) const;

private:
    struct Identity {
        dev_t device;
        ino_t inode;
        std::string shown;
        const char* how;
    };
    std::vector<Identity> files_;
};

// Whether the file could be written now, said before a long run so that a
// bad name costs none: its folder takes a new file (one is made and removed
// there), or it is a device or a pipe.
bool canWriteWhole(const std::string& path);

// Writes the bytes whole, or standard output for a null path.
bool writeWholeFile(const char* path, const std::string& bytes);
