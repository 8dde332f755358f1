#include "services/share/client/share_address.h"

#include <QHostAddress>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace pacelark::db::share {
namespace {

bool isAsciiAlnum(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool isIpv4(std::string_view text)
{
    int parts = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto dot = std::min(text.find('.', start), text.size());
        const auto part = text.substr(start, dot - start);
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || part.size() > 3 || error != std::errc() || end != part.data() + part.size() || value > 255
            || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        ++parts;
        start = dot + 1;
    }
    return parts == 4;
}

bool isHostName(std::string_view text)
{
    if (text.empty() || text.size() > 253)
        return false;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto dot = std::min(text.find('.', start), text.size());
        const auto label = text.substr(start, dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-'
            || !std::all_of(label.begin(), label.end(), [](char c) { return isAsciiAlnum(c) || c == '-'; }))
            return false;
        start = dot + 1;
    }
    // All digits and dots would be a malformed IPv4 address, not a name.
    return !std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

bool isIpv6InBrackets(std::string_view text)
{
    if (text.size() < 4 || text.front() != '[' || text.back() != ']')
        return false;
    const auto inner = text.substr(1, text.size() - 2);
    if (!std::all_of(inner.begin(), inner.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }))
        return false;
    QHostAddress address;
    return address.setAddress(QString::fromLatin1(inner.data(), static_cast<qsizetype>(inner.size())))
        && address.protocol() == QAbstractSocket::IPv6Protocol;
}

std::optional<int> parsePort(std::string_view text)
{
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (text.empty() || text.size() > 5 || error != std::errc() || end != text.data() + text.size() || port < 1
        || port > 65535 || text.front() == '+')
        return std::nullopt;
    return port;
}

}  // namespace

std::optional<std::string> parseShareAddress(std::string_view text)
{
    std::string_view host = text;
    int port = kDefaultSharePort;
    const auto lastColon = text.rfind(':');
    const bool bracketed = !text.empty() && text.front() == '[';
    if (lastColon != std::string_view::npos && (!bracketed || lastColon > text.rfind(']'))) {
        const auto parsed = parsePort(text.substr(lastColon + 1));
        if (!parsed)
            return std::nullopt;
        port = *parsed;
        host = text.substr(0, lastColon);
    }
    if (!(isIpv4(host) || isIpv6InBrackets(host) || isHostName(host)))
        return std::nullopt;
    return std::string(host) + ":" + std::to_string(port);
}

std::optional<TypedController> parseTypedController(std::string_view text)
{
    const auto at = text.find('@');
    if (at == std::string_view::npos)
        return TypedController{std::string(text), std::nullopt};
    auto address = parseShareAddress(text.substr(at + 1));
    if (!address)
        return std::nullopt;
    return TypedController{std::string(text.substr(0, at)), std::move(address)};
}

}  // namespace pacelark::db::share
