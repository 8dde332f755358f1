#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace pacelark::testing {

// One HTTP exchange as a control surface makes it, through Qt's network stack.
struct HttpResult {
    int status = 0;  // 0: no answer (refused, reset, timed out)
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray& name) const;
    // The body as JSON (null when it is not JSON).
    nlohmann::ordered_json json() const;
};

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Sends `method` to `url` and waits (at most 10 s) for the whole answer.
HttpResult httpRequest(const QByteArray& method, const QUrl& url, const QByteArray& body = {}, const Headers& headers = {});

// Sends `bytes` over a plain TCP connection to 127.0.0.1:`port` and returns what comes back
// until the server closes it (or `timeout` passes).
QByteArray rawExchange(int port, const QByteArray& bytes, int timeoutMs = 5000);

}  // namespace pacelark::testing
