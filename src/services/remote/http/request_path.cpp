#include "services/remote/http/request_path.h"

#include <QList>

namespace pacelark::remote {
namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> decodeSegment(const QByteArray& encoded)
{
    std::string decoded;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        char c = encoded[i];
        // A target comes percent-encoded: a raw space or control character has no place in it.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return std::nullopt;
        if (c == '%') {
            if (i + 2 >= encoded.size())
                return std::nullopt;
            const int high = hexValue(encoded[i + 1]);
            const int low = hexValue(encoded[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            c = static_cast<char>(high * 16 + low);
            i += 2;
            if (c == '/' || c == '\0')
                return std::nullopt;
        }
        decoded += c;
    }
    if (decoded == "." || decoded == "..")
        return std::nullopt;
    return decoded;
}

}  // namespace

std::optional<std::vector<std::string>> pathSegments(const QByteArray& encodedPath)
{
    if (!encodedPath.startsWith('/'))
        return std::nullopt;
    std::vector<std::string> segments;
    if (encodedPath == "/")
        return segments;
    // No trailing slash either: the display's page finds its files relative to its own path.
    const QList<QByteArray> parts = encodedPath.mid(1).split('/');
    for (const QByteArray& part : parts) {
        if (part.isEmpty())
            return std::nullopt;
        auto segment = decodeSegment(part);
        if (!segment)
            return std::nullopt;
        segments.push_back(std::move(*segment));
    }
    return segments;
}

}  // namespace pacelark::remote
