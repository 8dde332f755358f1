#pragma once

#include <QByteArray>

#include <cstddef>
#include <optional>

namespace pacelark::remote {

// What the server needs to know of a request before the HTTP parser sees it, read from its
// head (request line and headers) alone.
struct RequestHead {
    // Whether the head has the plain form this server accepts: a request line "METHOD
    // /target HTTP/1.x", header lines "Name: value" of printable characters, CRLF line ends.
    bool wellFormed = false;
    bool webSocketUpgrade = false;
    // The declared body length; nothing when none is declared.
    std::optional<std::size_t> contentLength;
    // A body sent in chunks, or a length that is not a plain number: refused (a command's body
    // is small and its length known).
    bool unsupportedBody = false;
    std::size_t headBytes = 0;
};

// Where the head in `bytes` ends (just past the blank line), or nothing while it has not ended.
std::optional<std::size_t> headEnd(const QByteArray& bytes);

// Reads a complete head (`head` up to and including its blank line).
RequestHead readHead(const QByteArray& head);

}  // namespace pacelark::remote
