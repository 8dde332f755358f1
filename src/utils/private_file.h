#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pacelark {

// Replaces the file at `path` with `content` so that a crash leaves either the old or the new
// file, never a part of one. The file is readable and writable by its owner only from the
// moment it exists; its folder is made (owner only) when missing. Throws std::system_error.
void writePrivateFile(const std::string& path, std::string_view content);

// The whole file, or nothing when it does not exist. Throws std::system_error when it cannot
// be read, and when it is larger than `maxSize`.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t maxSize = 64 * 1024);

// Deletes the file (a missing file is fine) and makes its removal durable. Throws
// std::system_error.
void removeFileDurably(const std::string& path);

}  // namespace pacelark
