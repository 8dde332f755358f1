#include "utils/durable_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pacelark {
namespace {

[[noreturn]] void fail(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// Closes `fd` keeping errno as the failure before it set it.
void closeKeepingError(int fd)
{
    const int error = errno;
    ::close(fd);
    errno = error;
}

std::string folderOf(const std::string& path)
{
    return std::filesystem::absolute(path).parent_path().string();
}

// Makes the folder and its missing parents, owner only.
void makeFolder(const std::string& folder)
{
    if (folder.empty() || ::access(folder.c_str(), F_OK) == 0)
        return;
    makeFolder(std::filesystem::path(folder).parent_path().string());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        fail("cannot make the folder " + folder);
}

// Makes a rename or removal inside `folder` survive a power cut. A folder that cannot be
// opened for this (some file systems) keeps it as durable as the system makes it.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void writeAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("cannot write " + std::to_string(content.size()) + " bytes");
        content.remove_prefix(static_cast<std::size_t>(n));
    }
}

int openLockFile(const std::string& lockPath)
{
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("cannot open lock file " + lockPath);
    return fd;
}

}  // namespace

FileLock::FileLock(const std::string& lockPath) : handle_(openLockFile(lockPath))
{
    while (::flock(handle_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            closeKeepingError(handle_);
            fail("cannot lock " + lockPath);
        }
    }
}

std::optional<FileLock> FileLock::tryLock(const std::string& lockPath)
{
    const int fd = openLockFile(lockPath);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK) {
            ::close(fd);
            return std::nullopt;
        }
        closeKeepingError(fd);
        fail("cannot lock " + lockPath);
    }
    return FileLock(fd);
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, -1))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        if (handle_ >= 0)
            ::close(handle_);
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

FileLock::~FileLock()
{
    if (handle_ >= 0)
        ::close(handle_);  // closing releases the lock
}

void makeOwnerOnlyFolder(const std::string& folder)
{
    makeFolder(folder);
}

void createOwnerOnlyFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno != EEXIST)
        fail("cannot create " + path);
}

std::optional<std::string> readFileIfPresent(const std::string& path, std::size_t maxSize)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        fail("cannot open " + path);
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            closeKeepingError(fd);
            fail("cannot read " + path);
        }
        if (n == 0)
            break;
        if (static_cast<std::size_t>(n) > maxSize - text.size()) {
            ::close(fd);
            errno = EFBIG;
            fail(path + " is larger than " + std::to_string(maxSize) + " bytes");
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

void replaceFileDurably(const std::string& path, std::string_view contents)
{
    const std::string folder = folderOf(path);
    makeFolder(folder);
    // mkostemp creates the file for its owner only, under a name no other writer uses.
    std::vector<char> name(path.begin(), path.end());
    for (const char c : std::string_view(".XXXXXX"))
        name.push_back(c);
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        fail("cannot create a file in " + folder);
    const std::string temp = name.data();
    try {
        writeAll(fd, contents);
        if (::fsync(fd) != 0)
            fail("cannot flush " + temp);
        const int closed = ::close(fd);
        fd = -1;
        if (closed != 0)
            fail("cannot write " + temp);
        if (::rename(temp.c_str(), path.c_str()) != 0)
            fail("cannot replace " + path);
    } catch (...) {
        if (fd >= 0)
            closeKeepingError(fd);
        const int error = errno;
        ::unlink(temp.c_str());
        errno = error;
        throw;
    }
    syncFolder(folder);
}

void renameDurably(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        // File systems without the flag: the same check, not in one step with the rename.
        if (errno != EINVAL && errno != ENOSYS)
            fail("cannot rename " + from);
        if (::access(to.c_str(), F_OK) == 0) {
            errno = EEXIST;
            fail("cannot rename " + from);
        }
        if (::rename(from.c_str(), to.c_str()) != 0)
            fail("cannot rename " + from);
    }
    syncFolder(folderOf(to));
    if (folderOf(from) != folderOf(to))
        syncFolder(folderOf(from));
}

void removeFileDurably(const std::string& path)
{
    if (::unlink(path.c_str()) != 0) {
        if (errno == ENOENT)
            return;
        fail("cannot remove " + path);
    }
    syncFolder(folderOf(path));
}

}  // namespace pacelark
