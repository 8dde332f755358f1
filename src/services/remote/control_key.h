#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pacelark::remote {

// The secret that every remote command must present: made at random on first use, kept in a
// file only its owner may read, replaced on demand ("Make a new key"), never logged. The file
// holds the key's text and nothing else.
class ControlKey {
public:
    // The key's text: 43 characters of URL-safe base64 (256 random bits), so that it travels in
    // a header or a query parameter unchanged.
    static constexpr std::size_t kLength = 43;

    // Keeps the key in the file at `path` (created, owner only, on first use).
    explicit ControlKey(std::string path) : path_(std::move(path)) {}

    // The key, made and stored first when there is none (or what is stored is not one). Throws
    // std::system_error when the file can be neither read nor written.
    std::string current();
    // A new key replaces the old one at once; the old one is refused from then on.
    std::string makeNew();
    // Whether `presented` is the key, in a time that does not depend on where they differ (a peer
    // cannot find the key a character at a time). Never true without a stored key.
    bool matches(std::string_view presented);

    // Whether `text` has the form of a key.
    static bool wellFormed(std::string_view text);

private:
    std::optional<std::string> stored();

    std::string path_;
    std::optional<std::string> cached_;
};

// Compares two texts in a time that depends only on their lengths.
bool equalInConstantTime(std::string_view a, std::string_view b);

// The token of an "Authorization" header value "Bearer <token>" (the scheme in any case, one or
// more spaces); nothing for any other value.
std::optional<std::string_view> bearerToken(std::string_view authorization);

}  // namespace pacelark::remote
