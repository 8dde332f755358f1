#include "services/remote/http/request_head.h"

#include <QList>

#include <algorithm>
#include <cctype>

namespace pacelark::remote {
namespace {

bool isTokenChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || QByteArray("!#$%&'*+-.^_`|~").contains(c);
}

bool isPrintable(const QByteArray& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u == '\t' || (u >= 0x20 && u != 0x7f);
    });
}

bool validRequestLine(const QByteArray& line)
{
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3)
        return false;
    const QByteArray& method = parts[0];
    const QByteArray& target = parts[1];
    const QByteArray& version = parts[2];
    if (method.isEmpty() || method.size() > 16
        || !std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        return false;
    if (!target.startsWith('/')
        || !std::all_of(target.begin(), target.end(), [](char c) { return c > 0x20 && c < 0x7f; }))
        return false;
    return version == "HTTP/1.1" || version == "HTTP/1.0";
}

std::optional<std::size_t> plainNumber(const QByteArray& text)
{
    if (text.isEmpty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return static_cast<std::size_t>(text.toULongLong());
}

}  // namespace

std::optional<std::size_t> HeadEndFinder::find(const QByteArray& bytes)
{
    while (at_ < bytes.size()) {
        const char c = bytes[at_];
        if (c == '\n')
            return static_cast<std::size_t>(at_ + 1);  // a bare LF
        if (c != '\r') {
            ++at_;
            continue;
        }
        if (at_ + 1 >= bytes.size())
            return std::nullopt;  // whether a LF follows is not known yet
        if (bytes[at_ + 1] != '\n')
            return static_cast<std::size_t>(at_ + 1);  // a bare CR
        at_ += 2;
        if (at_ - 2 == lineStart_)
            return static_cast<std::size_t>(at_);  // the empty line
        lineStart_ = at_;
    }
    return std::nullopt;
}

std::optional<std::size_t> headEnd(const QByteArray& bytes)
{
    return HeadEndFinder().find(bytes);
}

RequestHead readHead(const QByteArray& head)
{
    RequestHead result;
    result.headBytes = static_cast<std::size_t>(head.size());
    if (!head.endsWith("\r\n\r\n"))
        return result;
    const QList<QByteArray> lines = head.left(head.size() - 4).split('\n');
    bool lengthSeen = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (!line.endsWith('\r') && i + 1 < lines.size())
            return result;  // a bare line feed
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.contains('\r') || !isPrintable(line))
            return result;
        if (i == 0) {
            if (!validRequestLine(line))
                return result;
            continue;
        }
        const auto colon = line.indexOf(':');
        if (colon <= 0)
            return result;
        const QByteArray name = line.left(colon).toLower();
        if (!std::all_of(name.begin(), name.end(), isTokenChar))
            return result;
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            // A length that is no plain number, or two that differ, leave the body's end in
            // doubt: not a request at all.
            const auto length = plainNumber(value);
            if (!length || (lengthSeen && result.contentLength != length))
                return result;
            result.contentLength = length;
            lengthSeen = true;
        } else if (name == "transfer-encoding") {
            result.unsupportedBody = true;
        } else if (name == "upgrade") {
            result.webSocketUpgrade = value.toLower() == "websocket";
        }
    }
    result.wellFormed = !lines.isEmpty();
    return result;
}

}  // namespace pacelark::remote
