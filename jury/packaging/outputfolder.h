// A folder that receives one set of files, written so that a run that fails
// leaves nothing half-written and nothing is ever written through a symbolic
// link: the folder is opened once, without following a link at its last
// name, and every file in it is made by that descriptor under a temporary
// name and then renamed into place.
//
// Every function that can fail prints one line on standard error, "TOOL:
// PATH: what failed: the reason", and returns false.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "jury/common/wholefile.h"

struct NewFile {
    std::string name;
    std::string bytes;
    bool executable = false;
};

class OutputFolder {
public:
    OutputFolder() = default;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    ~OutputFolder();

    // Opens the folder at path, making it and its parents when missing. Its
    // parents may be symbolic links; the folder itself may not. The tool's
    // name begins every line this folder and those opened in it print.
    bool open(const char* tool, const std::string& path);

    // Opens the folder at path, which must be there (a symbolic link to one
    // is followed: the folder is the caller's), and can be written.
    bool openExisting(const char* tool, const std::string& path);

    // Opens the folder `name` in this one, making it when missing; a symbolic
    // link there is refused.
    bool openFolder(const std::string& name, OutputFolder& folder) const;

    // The names in the folder but "." and "..", and but the temporary files
    // that a stopped run may have left of the names that `ours` accepts:
    // those never make a folder hold anything.
    bool entries(const std::function<bool(const std::string& name)>& ours, std::vector<std::string>& names) const;

    // Whether the folder holds an entry that entries lists.
    bool holdsAnything(const std::function<bool(const std::string& name)>& ours, bool& any) const;

    // Whether an entry is a folder itself, not a link to one.
    bool isFolder(const std::string& name) const;

    // Removes each entry that `ours` accepts by its name, unless it is a
    // folder, and the temporary files of such names that a killed run may
    // have left; nothing else. A symbolic link is removed itself, never what
    // it points at.
    bool removeFiles(const std::function<bool(const std::string& name)>& ours) const;

    // Removes the folder `name` in this one when it is empty; a folder that
    // is missing or holds something stays as it is.
    void removeFolderIfEmpty(const std::string& name) const;

    // Writes the files, replacing entries of the same names: each goes to
    // its temporary name first, and only when all are written are they
    // renamed into place, the stop signals held meanwhile. On a failure none
    // of them is left behind, neither written nor temporary. An entry that
    // is one of the files in kept (links followed) is refused before
    // anything is written.
    bool write(const std::vector<NewFile>& files, const CallFiles* kept = nullptr) const;

    const std::string& path() const { return path_; }

private:
    std::string shown(const std::string& name) const;
    bool fail(const std::string& path, const char* what, int error) const;
    bool failToOpen(int at, const std::string& name, const std::string& path) const;
    // 0, or the errno of the failure, after which no temporary is left.
    int writeTemporary(const NewFile& file) const;
    // Removes what a failed write made: the first `renamed` files, and the
    // temporaries of the rest of the first `made`; then the line.
    bool undo(const std::vector<NewFile>& files, size_t made, size_t renamed, const std::string& failed,
              int error) const;

    int fd_ = -1;
    const char* tool_ = "";
    std::string path_;
};
