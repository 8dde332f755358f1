/*
 * Works on plain POSIX descriptors and turns failed calls into exceptions built from errno, which
 * is why cleanup before a throw saves and restores it. The read, create and replace functions take
 * no lock themselves, so a caller that reads, changes and replaces a shared file must hold a
 * FileLock across the whole sequence. In replaceFileDurably the contents are flushed before the
 * rename, so the final name never points to data that has not reached the disk.
 */
#include "services/platform/durable_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pacelark {
namespace {

// Reads errno at the throw, so call it before another system call can overwrite the value.
[[noreturn]] void fail(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

void closeQuietly(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

void writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    // A write may take only part of the text: if 4096 of 10000 bytes go out first, the next call
    // offers the remaining 5904.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("cannot write " + std::to_string(text.size()) + " bytes");
        done += static_cast<size_t>(n);
    }
}

// Makes a rename inside `folder` survive a power cut. A folder that cannot be opened for this
// (some file systems) keeps the rename as durable as the system makes it.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileLock::FileLock(const std::string& lockPath)
{
    handle_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (handle_ < 0)
        fail("cannot open lock file " + lockPath);
    while (::flock(handle_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            // The destructor does not run when a constructor throws, so the descriptor is closed
            // here, and errno is kept because close may change it.
            const int error = errno;
            ::close(handle_);
            errno = error;
            fail("cannot lock " + lockPath);
        }
    }
}

FileLock::~FileLock()
{
    closeQuietly(handle_);  // closing releases the lock
}

void createOwnerOnlyFile(const std::string& path)
{
    // O_EXCL makes the check and the creation one step, so a file that is already there is neither
    // opened nor truncated.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno != EEXIST)
        fail("cannot create " + path);
}

std::string readFileIfExists(const std::string& path)
{
    return readFileIfPresent(path).value_or(std::string());
}

std::optional<std::string> readFileIfPresent(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file counts as absent; a permission error, for example, throws, so
        // callers cannot mistake an unreadable file for none.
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
            const int error = errno;
            ::close(fd);
            errno = error;
            fail("cannot read " + path);
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

void replaceFileDurably(const std::string& path, const std::string& contents)
{
    // The temporary file shares the target's folder because a rename is atomic only within one
    // file system. Its name is fixed, so writers of the same path must be kept apart by a lock.
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("cannot create " + temp);
    try {
        writeAll(fd, contents);
        if (::fsync(fd) != 0)
            fail("cannot flush " + temp);
        const int closed = ::close(fd);
        // Cleared before the result is checked, so that the catch block does not close the
        // descriptor twice.
        fd = -1;
        if (closed != 0)
            fail("cannot write " + temp);
        if (::rename(temp.c_str(), path.c_str()) != 0)
            fail("cannot replace " + path);
    } catch (...) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        errno = error;
        throw;
    }
    syncFolderOf(path);
}

void syncFolderOf(const std::string& path)
{
    // A bare name such as "a.json" has an empty parent path; making it absolute first yields the
    // working directory.
    syncFolder(std::filesystem::absolute(path).parent_path().string());
}

}  // namespace pacelark
