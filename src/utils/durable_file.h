#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pacelark {

// Files that several processes share and that must survive a crash or a power cut. Everything
// the operating system does differently here (advisory locks, flushing a file and its folder
// to disk, replacing or renaming a file in one step) stays in durable_file.cpp. Paths are
// UTF-8; failures throw std::system_error naming what failed.

// An exclusive lock on a lock file, held across processes while the value lives; a lock moved
// from holds nothing. The file is created (owner only) when missing and is never removed.
class FileLock {
public:
    // Waits while another process holds the lock.
    explicit FileLock(const std::string& lockPath);
    // The lock, or nothing when another holder has it now.
    static std::optional<FileLock> tryLock(const std::string& lockPath);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int handle) : handle_(handle) {}
    int handle_ = -1;
};

// Makes the folder and its missing parents, each made one only its owner may enter; a folder
// already there is left as it is.
void makeOwnerOnlyFolder(const std::string& folder);

// Creates an empty file at `path` that only its owner may read and write, unless a file is
// there already (which is left as it is).
void createOwnerOnlyFile(const std::string& path);

// The whole content of a file; nothing when the file does not exist. A file larger than
// `maxSize` is not read into memory: that throws (EFBIG), as a file that cannot be read does.
std::optional<std::string> readFileIfPresent(const std::string& path, std::size_t maxSize);

// Replaces the file at `path` with `contents` so that a crash leaves either the old or the new
// file whole: writes a temporary file of its own beside it (readable by the user only from the
// moment it exists), flushes it to disk, renames it over the old one and flushes the folder,
// which makes the rename durable. A missing folder is made, owner only. On failure the old
// file stays as it was and the temporary file is removed.
void replaceFileDurably(const std::string& path, std::string_view contents);

// Renames `from` to `to` durably; never replaces a file at `to` (that fails with EEXIST).
void renameDurably(const std::string& from, const std::string& to);

// Deletes the file (a missing file is fine) and makes its removal durable.
void removeFileDurably(const std::string& path);

}  // namespace pacelark
