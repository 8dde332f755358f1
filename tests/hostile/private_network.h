#pragma once

#include <optional>
#include <string>

namespace pacelark::hostile {

// What could be made of a private network.
struct PrivateNetwork {
    std::optional<std::string> unavailable;  // why there is none (no privilege, no `ip`)
    std::optional<std::string> noIpv6;       // why it has no IPv6 (the kernel's IPv6 is off)
};

// Puts this process (and every process it starts from now on) into a network namespace of
// its own: loopback up, the whole of 127/8 local, and two IPv6 /64s (fd00::/64 and
// fd00:0:0:1::/64) local on loopback. One process can then speak from many hosts to an app that
// listens on loopback inside. Call first thing in main, while the process has one thread.
PrivateNetwork enterPrivateNetwork();

// Lets this process (and the app it starts) open up to 65,536 files where the system allows it:
// a flood holds thousands of connections.
void raiseOpenFilesLimit();

}  // namespace pacelark::hostile
