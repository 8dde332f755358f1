#pragma once

#include <optional>
#include <string>

namespace pacelark {

// Files that several processes share and that must survive a crash or a power cut. Everything
// the operating system does differently here (advisory locks, flushing a file and its folder
// to disk, replacing a file in one step) stays in durable_file.cpp. Paths are UTF-8; failures
// throw std::system_error naming what failed.

// An exclusive lock on a lock file, held across processes for the life of the object; other
// processes wait for it. The file is created when missing and is never removed.
class FileLock {
public:
    explicit FileLock(const std::string& lockPath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int handle_ = -1;
};

// Creates an empty file at `path` that only its owner may read and write, unless a file is
// there already (which is left as it is).
void createOwnerOnlyFile(const std::string& path);

// The whole content of a file; empty when the file does not exist.
std::string readFileIfExists(const std::string& path);
// The whole content of a file; nothing when the file does not exist.
std::optional<std::string> readFileIfPresent(const std::string& path);

// Replaces the file at `path` with `contents` so that a crash leaves either the old or the new
// file whole: writes a temporary file beside it (readable by the user only), flushes it to
// disk, renames it over the old one and flushes the folder, which makes the rename durable.
// On failure the old file stays as it was and the temporary file is removed.
void replaceFileDurably(const std::string& path, const std::string& contents);

// Flushes the folder that holds `path`, so that a rename or a removal there survives a power
// cut. A folder that cannot be opened for this (some file systems) is left as it is.
void syncFolderOf(const std::string& path);

}  // namespace pacelark
