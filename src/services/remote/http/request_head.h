#pragma once

#include <QByteArray>

#include <cstddef>
#include <optional>

namespace pacelark::remote {

// What the server needs to know of a request before the HTTP parser sees it, read from its
// head (request line and headers) alone.
struct RequestHead {
    // Whether the head has the plain form this server accepts: a request line "METHOD
    // /target HTTP/1.x" (origin form, versions 1.0 and 1.1), header lines "Name: value" of
    // printable characters (no NUL, no folded lines), CRLF line ends only, at most one
    // Content-Length (repeats with the same value aside) and that a plain number.
    bool wellFormed = false;
    bool webSocketUpgrade = false;
    // The declared body length; nothing when none is declared.
    std::optional<std::size_t> contentLength;
    // A body sent in chunks (any Transfer-Encoding): refused (a command's body is small and its
    // length known).
    bool unsupportedBody = false;
    std::size_t headBytes = 0;
};

// Where the head in `bytes` ends, or nothing while it has not ended: just past its empty line,
// or just past the first bare LF or bare CR, which no plain head holds (readHead refuses what
// ends there). So no parser, however lenient about line ends, finds the end of a head before
// this does.
std::optional<std::size_t> headEnd(const QByteArray& bytes);

// headEnd over bytes that grow: each call looks only at what came since the last one.
class HeadEndFinder {
public:
    std::optional<std::size_t> find(const QByteArray& bytes);

private:
    qsizetype at_ = 0;
    qsizetype lineStart_ = 0;
};

// Reads a complete head (`head` up to and including its empty line, as headEnd found it). Every
// check of a head is made here.
RequestHead readHead(const QByteArray& head);

}  // namespace pacelark::remote
