#pragma once

#include <QHostAddress>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pacelark::peer_limits {

// Whether an address belongs to this computer or a local network: loopback, the private IPv4
// ranges (10/8, 172.16/12, 192.168/16), link-local (169.254/16, fe80::/10) and IPv6 unique
// local addresses (fc00::/7), also in their IPv4-mapped IPv6 forms. Everything else (the
// internet, and carrier-grade NAT, which is shared beyond one site) is not.
bool isLocalNetworkAddress(const QHostAddress& address);

// The address of a gRPC peer ("ipv4:192.168.1.5:5000", "ipv6:[fe80::1]:5000", also with the
// brackets percent-encoded); nothing for any other kind of peer.
std::optional<QHostAddress> peerAddress(std::string_view peer);

// The addresses a share listens on: loopback (IPv4 and IPv6), and every local-network
// address of an interface that is up. IPv6 link-local addresses are left out: they only work
// together with an interface name, and displays connect over IPv4 or the other addresses.
std::vector<QHostAddress> shareListenAddresses();

// The addresses as sorted texts: two lists that give the same are the same addresses (for
// telling when a server should move).
std::vector<std::string> addressTexts(const std::vector<QHostAddress>& addresses);

// "host:port" with IPv6 hosts in brackets.
std::string hostPort(const QHostAddress& address, int port);

}  // namespace pacelark::peer_limits
