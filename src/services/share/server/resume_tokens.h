#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace pacelark::db::share {

// What a Listen target had been sent when a resume token was given out: document names and
// the fingerprints of their contents.
using SentDocuments = std::map<std::string, std::uint64_t>;

// Resume tokens of one share: each names a kept copy of what its target had been sent, so a
// client that comes back with it is sent only what changed since. Tokens of an earlier run,
// and tokens too old to be kept, are unknown: their client is sent everything again. Keeps at
// most `capacity` copies. UI thread only.
class ResumeTokens {
public:
    explicit ResumeTokens(std::size_t capacity = 512);

    std::string issue(const SentDocuments& sent);
    std::optional<SentDocuments> find(const std::string& token) const;

private:
    std::uint64_t run_;
    std::uint64_t next_ = 1;
    std::size_t capacity_;
    std::map<std::uint64_t, SentDocuments> kept_;
};

}  // namespace pacelark::db::share
