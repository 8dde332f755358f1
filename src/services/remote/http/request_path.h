#pragma once

#include <QByteArray>

#include <optional>
#include <string>
#include <vector>

namespace pacelark::remote {

// The path of a request target split into percent-decoded segments; nothing for a path with an
// empty segment (a trailing slash too), a "." or "..", an encoded slash or NUL, or a raw space or
// control character.
std::optional<std::vector<std::string>> pathSegments(const QByteArray& encodedPath);

}  // namespace pacelark::remote
