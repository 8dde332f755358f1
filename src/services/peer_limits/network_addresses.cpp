#include "services/peer_limits/network_addresses.h"

#include <algorithm>

#include <QNetworkInterface>

#include <charconv>

namespace pacelark::peer_limits {
namespace {

bool inSubnet(const QHostAddress& address, const char* network, int prefix)
{
    return address.isInSubnet(QHostAddress(QString::fromLatin1(network)), prefix);
}

// An IPv4-mapped IPv6 address (::ffff:a.b.c.d) as its IPv4 form.
QHostAddress unmapped(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

std::string percentDecodedBrackets(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 3) == "%5B" || text.substr(i, 3) == "%5b") {
            out += '[';
            i += 2;
        } else if (text.substr(i, 3) == "%5D" || text.substr(i, 3) == "%5d") {
            out += ']';
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool isPort(std::string_view text)
{
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    return error == std::errc() && end == text.data() + text.size() && port >= 0 && port <= 65535;
}

}  // namespace

bool isLocalNetworkAddress(const QHostAddress& given)
{
    const QHostAddress address = unmapped(given);
    if (address.isNull())
        return false;
    if (address.isLoopback())
        return true;
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return inSubnet(address, "10.0.0.0", 8) || inSubnet(address, "172.16.0.0", 12)
            || inSubnet(address, "192.168.0.0", 16) || inSubnet(address, "169.254.0.0", 16);
    return inSubnet(address, "fe80::", 10) || inSubnet(address, "fc00::", 7);
}

std::optional<QHostAddress> peerAddress(std::string_view peer)
{
    std::string text;
    if (peer.starts_with("ipv4:")) {
        text = std::string(peer.substr(5));
    } else if (peer.starts_with("ipv6:")) {
        text = percentDecodedBrackets(peer.substr(5));
    } else {
        return std::nullopt;
    }
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || !isPort(std::string_view(text).substr(colon + 1)))
        return std::nullopt;
    std::string host = text.substr(0, colon);
    if (peer.starts_with("ipv6:")) {
        if (host.size() < 2 || host.front() != '[' || host.back() != ']')
            return std::nullopt;
        host = host.substr(1, host.size() - 2);
    }
    QHostAddress address;
    if (!address.setAddress(QString::fromStdString(host)))
        return std::nullopt;
    if ((address.protocol() == QAbstractSocket::IPv4Protocol) != peer.starts_with("ipv4:"))
        return std::nullopt;
    return address;
}

std::vector<QHostAddress> shareListenAddresses()
{
    std::vector<QHostAddress> addresses{QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)};
    for (const auto& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const auto& entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            const bool linkLocalV6 = address.protocol() == QAbstractSocket::IPv6Protocol && address.isLinkLocal();
            if (isLocalNetworkAddress(address) && !linkLocalV6)
                addresses.push_back(address);
        }
    }
    return addresses;
}

std::string hostPort(const QHostAddress& address, int port)
{
    const std::string host = address.toString().toStdString();
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return "[" + host + "]:" + std::to_string(port);
    return host + ":" + std::to_string(port);
}

std::vector<std::string> addressTexts(const std::vector<QHostAddress>& addresses)
{
    std::vector<std::string> texts;
    for (const auto& address : addresses)
        texts.push_back(address.toString().toStdString());
    std::sort(texts.begin(), texts.end());
    return texts;
}

}  // namespace pacelark::peer_limits
