#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pacelark {

// Lower-case letters then digits: the characters of controller and schedule ids.
inline constexpr std::string_view kIdAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
// Letters, digits, "-" and "_": the characters of in-memory entry ids.
inline constexpr std::string_view kUrlSafeAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// A text of `length` characters, each drawn uniformly and independently from `alphabet`
// (1 to 256 distinct characters) using the operating system's cryptographically secure
// source. Throws std::invalid_argument for an empty or too long alphabet and
// std::system_error when the random source fails.
std::string randomString(std::size_t length, std::string_view alphabet);

// Id length for a number of existing ids: more ids give longer ids to keep clashes rare.
int idLengthForCount(std::int64_t count);

// A new random id over kIdAlphabet with the length idLengthForCount(count).
std::string generateId(std::int64_t count);

}  // namespace pacelark
