/*
 * Writes sets of files through a folder descriptor, so that later steps don't resolve the folder's
 * path again. One of the opening functions has to succeed before the others are used, since they
 * all work relative to fd_. write goes through three stages: checking the names, writing
 * temporaries and renaming them, with undo clearing up after a failure in the last two. entries
 * and removeFiles recognize leftover temporaries by the same naming rule that write uses.
 */
#include "jury/packaging/outputfolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "jury/common/stops.h"

namespace {

const std::string temporaryEnd = ".part";

// "a.txt" becomes ".a.txt.part"; nameOfTemporary must stay the exact inverse of this.
std::string temporaryName(const std::string& name)
{
    return "." + name + temporaryEnd;
}

// The name whose temporary name this is, or "" when it is none.
std::string nameOfTemporary(const std::string& entry)
{
    const size_t ends = temporaryEnd.size();
    // The size must exceed the dot and the ending by at least one byte. ".a.part" has 7 bytes and
    // yields the 7 - 5 - 1 = 1 byte "a", while "..part" has 6 and is none.
    if (entry.size() <= ends + 1 || entry[0] != '.' || entry.compare(entry.size() - ends, ends, temporaryEnd) != 0)
        return "";
    return entry.substr(1, entry.size() - ends - 1);
}

bool writeAll(int fd, const std::string& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
        // interrupted by a signal is made again.
        ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        done += static_cast<size_t>(count);
    }
    return true;
}

// The names in the folder, but "." and ".."; 0 or the errno of the failure.
int entriesOf(int folder, std::vector<std::string>& names)
{
    // Opening "." anew gives a descriptor with its own read position, so each listing starts at
    // the beginning, and closedir closes this one and leaves the folder's own open.
    int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = fd < 0 ? nullptr : fdopendir(fd);
    if (listing == nullptr) {
        // Saved before close, which may change errno.
        int error = errno;
        if (fd >= 0)
            close(fd);
        return error;
    }
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // is cleared before each call.
    errno = 0;
    while (const dirent* entry = readdir(listing)) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
        errno = 0;
    }
    int error = errno;
    closedir(listing);
    return error;
}

} // namespace

OutputFolder::~OutputFolder()
{
    if (fd_ >= 0)
        close(fd_);
}

bool OutputFolder::open(const char* tool, const std::string& path)
{
    tool_ = tool;
    path_ = path;
    // With a slash at its end the path would be resolved through a symbolic link despite
    // O_NOFOLLOW. The size test keeps "/" itself.
    while (path_.size() > 1 && path_.back() == '/')
        path_.pop_back();
    int error = mkdir(path_.c_str(), 0777) == 0 ? 0 : errno;
    // Parents are made only after the plain mkdir finds one missing; then the folder itself is
    // tried once more.
    if (error == ENOENT) {
        std::error_code parents;
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), parents);
        error = parents ? parents.value() : mkdir(path_.c_str(), 0777) == 0 ? 0 : errno;
    }
    // EEXIST may also mean a file or a link of that name; the open below, with O_DIRECTORY and
    // O_NOFOLLOW, refuses those.
    if (error != 0 && error != EEXIST)
        return fail(path_, "cannot be made", error);
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd_ >= 0 || failToOpen(AT_FDCWD, path_, path_);
}

bool OutputFolder::openExisting(const char* tool, const std::string& path)
{
    tool_ = tool;
    path_ = path;
    while (path_.size() > 1 && path_.back() == '/')
        path_.pop_back();
    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return fail(path_, "not a folder that can be written", errno);
    return faccessat(fd_, ".", W_OK, 0) == 0 || fail(path_, "not a folder that can be written", errno);
}

bool OutputFolder::openFolder(const std::string& name, OutputFolder& folder) const
{
    // Set before anything can fail, since the messages are built from them. The tool's name is
    // passed on as a pointer, so its text must outlive both folders.
    folder.tool_ = tool_;
    folder.path_ = shown(name);
    if (mkdirat(fd_, name.c_str(), 0777) != 0 && errno != EEXIST)
        return fail(folder.path_, "cannot be made", errno);
    folder.fd_ = openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return folder.fd_ >= 0 || failToOpen(fd_, name, folder.path_);
}

bool OutputFolder::entries(const std::function<bool(const std::string& name)>& ours,
                           std::vector<std::string>& names) const
{
    // The entries are appended, so names the caller already had in the vector stay and go through
    // the filter below too.
    if (int error = entriesOf(fd_, names); error != 0)
        return fail(path_, "cannot be listed", error);
    // A temporary whose final name `ours` doesn't accept stays listed and counts as content.
    std::erase_if(names, [&](const std::string& name) {
        const std::string written = nameOfTemporary(name);
        return !written.empty() && ours(written);
    });
    return true;
}

bool OutputFolder::holdsAnything(const std::function<bool(const std::string& name)>& ours, bool& any) const
{
    std::vector<std::string> names;
    if (!entries(ours, names))
        return false;
    any = !names.empty();
    return true;
}

bool OutputFolder::isFolder(const std::string& name) const
{
    struct stat status;
    // An entry that is missing or can't be examined gives false as well, without a message.
    return fstatat(fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

bool OutputFolder::removeFiles(const std::function<bool(const std::string& name)>& ours) const
{
    std::vector<std::string> names;
    if (int error = entriesOf(fd_, names); error != 0)
        return fail(path_, "cannot be listed", error);
    // The names were all collected beforehand, so removing entries can't disturb the listing. The
    // first failure ends the loop, and what was removed before it stays removed.
    for (const std::string& name : names) {
        const std::string written = nameOfTemporary(name);
        struct stat status;
        if (!ours(name) && (written.empty() || !ours(written)))
            continue;
        if (fstatat(fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return fail(shown(name), "cannot be removed", errno);
        if (!S_ISDIR(status.st_mode) && unlinkat(fd_, name.c_str(), 0) != 0)
            return fail(shown(name), "cannot be removed", errno);
    }
    return true;
}

void OutputFolder::removeFolderIfEmpty(const std::string& name) const
{
    // AT_REMOVEDIR makes this an rmdir, which fails on a folder that holds something; that failure
    // is deliberately not looked at.
    unlinkat(fd_, name.c_str(), AT_REMOVEDIR);
}

bool OutputFolder::write(const std::vector<NewFile>& files, const CallFiles* kept) const
{
    for (const NewFile& file : files)
        if (kept != nullptr && !kept->allowAt(fd_, file.name, shown(file.name)))
            return false;
    // Held until the function returns, so undo is covered as well as the renames.
    const StopsHeld held;
    for (size_t made = 0; made < files.size(); made++)
        if (int error = writeTemporary(files[made]); error != 0)
            return undo(files, made, 0, files[made].name, error);
    for (size_t renamed = 0; renamed < files.size(); renamed++)
        if (renameat(fd_, temporaryName(files[renamed].name).c_str(), fd_, files[renamed].name.c_str()) != 0)
            return undo(files, files.size(), renamed, files[renamed].name, errno);
    return true;
}

int OutputFolder::writeTemporary(const NewFile& file) const
{
    const std::string temporary = temporaryName(file.name);
    unlinkat(fd_, temporary.c_str(), 0); // one a killed run left, or a link planted there
    // O_EXCL makes the call fail if the name still exists, so the bytes go only into a file
    // created here. The process's umask narrows the mode.
    int fd = openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    file.executable ? 0777 : 0666);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, file.bytes) ? 0 : errno;
    // close can report a write error that came late; it counts only when no earlier error is
    // known.
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        unlinkat(fd_, temporary.c_str(), 0);
    return error;
}

bool OutputFolder::undo(const std::vector<NewFile>& files, size_t made, size_t renamed, const std::string& failed,
                        int error) const
{
    for (size_t i = 0; i < made; i++)
        unlinkat(fd_, (i < renamed ? files[i].name : temporaryName(files[i].name)).c_str(), 0);
    return fail(shown(failed), "cannot be written", error);
}

std::string OutputFolder::shown(const std::string& name) const
{
    return path_ + "/" + name;
}

bool OutputFolder::fail(const std::string& path, const char* what, int error) const
{
    fprintf(stderr, "%s: %s: %s: %s\n", tool_, path.c_str(), what, strerror(error));
    return false;
}

// A folder that could not be opened; a symbolic link in its place is said so.
bool OutputFolder::failToOpen(int at, const std::string& name, const std::string& path) const
{
    // Taken first, because the fstatat below may overwrite the reason for the failed open. Callers
    // must therefore come here directly after that open.
    const int error = errno;
    struct stat status;
    if (fstatat(at, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode))
        return fail(path, "cannot be opened as a folder", error);
    fprintf(stderr, "%s: %s: is a symbolic link; nothing is written through one\n", tool_, path.c_str());
    return false;
}
