#include "services/share/server/resume_tokens.h"

#include <QRandomGenerator>

#include <cstring>

namespace pacelark::db::share {
namespace {

constexpr std::size_t kTokenBytes = 16;

}  // namespace

ResumeTokens::ResumeTokens(std::size_t capacity)
    : run_(QRandomGenerator::system()->generate64()), capacity_(capacity)
{
}

std::string ResumeTokens::issue(const SentDocuments& sent)
{
    const std::uint64_t id = next_++;
    kept_.emplace(id, sent);
    while (kept_.size() > capacity_)
        kept_.erase(kept_.begin());
    std::string token(kTokenBytes, '\0');
    std::memcpy(token.data(), &run_, 8);
    std::memcpy(token.data() + 8, &id, 8);
    return token;
}

std::optional<SentDocuments> ResumeTokens::find(const std::string& token) const
{
    if (token.size() != kTokenBytes)
        return std::nullopt;
    std::uint64_t run = 0;
    std::uint64_t id = 0;
    std::memcpy(&run, token.data(), 8);
    std::memcpy(&id, token.data() + 8, 8);
    if (run != run_)
        return std::nullopt;
    const auto it = kept_.find(id);
    if (it == kept_.end())
        return std::nullopt;
    return it->second;
}

}  // namespace pacelark::db::share
