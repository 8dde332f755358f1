#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pacelark::db::share {

// The port a share listens on unless it is taken, and the port of an address typed without one.
inline constexpr int kDefaultSharePort = 47474;

// A typed "host[:port]" as "host:port", or nothing unless it is strictly one of: an IPv4
// address in dotted decimal, an IPv6 address in brackets (no zone), or a DNS host name
// (letters, digits and hyphens in dot-separated labels); then optionally ":" and a port from 1
// to 65535. Without a port, kDefaultSharePort.
std::optional<std::string> parseShareAddress(std::string_view text);

// What a user typed to reach a controller: its id, and where it shares when typed as
// "<id>@<host>[:port]". Nothing when the part after "@" is no usable address. The id is taken
// as typed; it is checked like every typed id before it becomes part of a path.
struct TypedController {
    std::string id;
    std::optional<std::string> address;
};
std::optional<TypedController> parseTypedController(std::string_view text);

}  // namespace pacelark::db::share
