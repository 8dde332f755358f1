#include "services/remote/control_key.h"

#include "utils/durable_file.h"
#include "utils/secure_random.h"

#include <algorithm>
#include <array>

namespace pacelark::remote {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string randomKey()
{
    // 32 bytes as URL-safe base64 without padding: 43 characters.
    std::array<unsigned char, 33> bytes{};
    fillSecureRandom(bytes.data(), 32);
    std::string key;
    for (std::size_t i = 0; i < 33; i += 3) {
        const unsigned value = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0 && key.size() < ControlKey::kLength; shift -= 6)
            key += kAlphabet[(value >> shift) & 63];
    }
    return key;
}

}  // namespace

bool equalInConstantTime(std::string_view a, std::string_view b)
{
    // Every byte of the longer text is visited whatever the contents, and no branch depends on
    // them; a difference in length is folded into the same result.
    const std::size_t length = std::max(a.size(), b.size());
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        difference |= static_cast<unsigned>(x ^ y);
    }
    return difference == 0;
}

std::optional<std::string_view> bearerToken(std::string_view authorization)
{
    constexpr std::string_view scheme = "bearer";
    if (authorization.size() <= scheme.size())
        return std::nullopt;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = authorization[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i])
            return std::nullopt;
    }
    std::string_view rest = authorization.substr(scheme.size());
    if (rest.front() != ' ')
        return std::nullopt;
    const auto start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return std::nullopt;
    rest.remove_prefix(start);
    if (rest.find_first_of(" \t\r\n") != std::string_view::npos)
        return std::nullopt;
    return rest;
}

bool ControlKey::wellFormed(std::string_view text)
{
    return text.size() == kLength && text.find_first_not_of(kAlphabet) == std::string_view::npos;
}

std::optional<std::string> ControlKey::stored()
{
    if (!cached_) {
        auto text = readFileIfPresent(path_, 1024);
        if (text && wellFormed(*text))
            cached_ = std::move(*text);
    }
    return cached_;
}

std::string ControlKey::current()
{
    if (auto key = stored())
        return *key;
    return makeNew();
}

std::string ControlKey::makeNew()
{
    std::string key = randomKey();
    // The durable replace writes an owner-only file, so the key is never readable by others.
    replaceFileDurably(path_, key);
    cached_ = key;
    return key;
}

bool ControlKey::matches(std::string_view presented)
{
    const auto key = stored();
    return key && equalInConstantTime(*key, presented);
}

}  // namespace pacelark::remote
