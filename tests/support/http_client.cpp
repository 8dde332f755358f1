/*
 * Makes HTTP requests for tests in two ways: as a client through Qt's network stack, or as raw
 * bytes on a socket of its own. Both wait through waitUntil with a time limit and then return
 * whatever has arrived, so a caller judges success from the result and not from an exception.
 */
#include "support/http_client.h"

#include "support/event_loop.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>

namespace pacelark::testing {

// HTTP header names ignore case, so "content-type" finds "Content-Type". The first match wins when
// a name is repeated, and an absent one gives an empty array.
QByteArray HttpResult::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

nlohmann::ordered_json HttpResult::json() const
{
    // The false turns exceptions off, so a body that does not parse gives a discarded value
    // instead of throwing.
    return nlohmann::ordered_json::parse(body.toStdString(), nullptr, false);
}

HttpResult httpRequest(const QByteArray& method, const QUrl& url, const QByteArray& body, const Headers& headers)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    // A Content-Type given by the caller wins over this default.
    if (!body.isEmpty() && !request.hasRawHeader("Content-Type"))
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = manager.sendCustomRequest(request, method, body);
    waitUntil([&] { return reply->isFinished(); }, std::chrono::seconds(10));
    HttpResult result;
    // When no status line has arrived, the attribute is an invalid QVariant and toInt gives 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    for (const auto& pair : reply->rawHeaderPairs())
        result.headers.append(pair);
    // Ends a request still running after the time limit; the reply must go before its manager,
    // which is a local here.
    reply->abort();
    delete reply;
    return result;
}

QByteArray rawExchange(int port, const QByteArray& bytes, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    if (!socket.waitForConnected(timeoutMs))
        return {};
    socket.write(bytes);
    QByteArray received;
    waitUntil(
        [&] {
            // Collects on each poll, as the peer may send in pieces before it closes.
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        std::chrono::milliseconds(timeoutMs));
    received += socket.readAll();
    return received;
}

}  // namespace pacelark::testing
