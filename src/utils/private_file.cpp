/*
 * Writes, reads and deletes small files through POSIX calls, turning failures into
 * std::system_error. A write goes to a temporary file in the target's folder, is flushed, and is
 * then renamed over the target, so readers see the old or the new content. Renames and removals
 * are followed by a sync of the folder.
 */
#include "utils/private_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace pacelark {
namespace {

// Reads errno when called, so nothing that may change errno should come between the failed call
// and this one.
[[noreturn]] void fail(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the folder and its missing parents, owner only.
void makeFolder(const std::string& folder)
{
    if (folder.empty() || ::access(folder.c_str(), F_OK) == 0)
        return;
    makeFolder(folderOf(folder));
    // Another process may make the folder after the check above; EEXIST then counts as success.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        fail("cannot make the folder " + folder);
}

// A rename or unlink changes the folder's entries, which syncing the file itself does not cover.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void writeAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("cannot write");
        // write may take only part of the content; the rest goes in the next round.
        content.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

void writePrivateFile(const std::string& path, std::string_view content)
{
    const std::string folder = folderOf(path);
    makeFolder(folder);
    // mkstemp creates the file for its owner only, under a name no other writer uses.
    std::string temp = path + ".XXXXXX";
    // mkostemp replaces the X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        fail("cannot create a file in " + folder);
    temp = name.data();
    try {
        writeAll(fd, content);
        if (::fsync(fd) != 0)
            fail("cannot flush " + temp);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        // The exception already carries its error code, so the clean-up calls cannot change it.
        throw;
    }
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        // unlink may overwrite errno, which must still describe the rename.
        const int error = errno;
        ::unlink(temp.c_str());
        errno = error;
        fail("cannot replace " + path);
    }
    syncFolder(folder);
}

std::optional<std::string> readSmallFile(const std::string& path, std::size_t maxSize)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        fail("cannot open " + path);
    }
    std::string text;
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            fail("cannot read " + path);
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
        // Checked after each chunk, so a file of exactly maxSize passes and a huge one is not read
        // to its end.
        if (text.size() > maxSize) {
            ::close(fd);
            errno = EFBIG;
            fail(path + " is too large");
        }
    }
    ::close(fd);
    return text;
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
