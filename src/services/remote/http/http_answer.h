#pragma once

#include "services/remote/remote_exchange.h"

#include <QByteArray>

namespace pacelark::remote {

// The answer as it goes on the wire: status line, headers (with the length, "Connection: close"
// and headers that keep browsers from guessing types or caching), body. HEAD answers carry no body.
QByteArray wireForm(const RemoteReply& answer, bool withBody = true);

// The reason phrase of a status this server uses.
const char* reasonPhrase(int status);

}  // namespace pacelark::remote
