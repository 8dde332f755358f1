/*
 * Relays bytes between each accepted connection and its own connection to the target port, until
 * told to drop them. Two readyRead handlers join each pair of sockets through pass(), and the
 * sockets are kept until the proxy is destroyed.
 */
#include "stalling_proxy.h"

#include <stdexcept>

namespace pacelark::testing {

StallingProxy::StallingProxy(int targetPort) : targetPort_(targetPort)
{
    if (!server_.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("the proxy could not listen");
    connect(&server_, &QTcpServer::newConnection, this, &StallingProxy::accept);
}

void StallingProxy::accept()
{
    while (QTcpSocket* incoming = server_.nextPendingConnection()) {
        auto client = std::unique_ptr<QTcpSocket>(incoming);
        // The server is the parent of its pending sockets; without this, it and the unique_ptr
        // would both delete the socket.
        client->setParent(nullptr);
        auto upstream = std::make_unique<QTcpSocket>();
        upstream->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(targetPort_));
        QTcpSocket& a = *client;
        QTcpSocket& b = *upstream;
        connect(&a, &QTcpSocket::readyRead, this, [this, &a, &b] { pass(a, b); });
        connect(&b, &QTcpSocket::readyRead, this, [this, &a, &b] { pass(b, a); });
        sockets_.push_back(std::move(client));
        sockets_.push_back(std::move(upstream));
    }
}

void StallingProxy::pass(QTcpSocket& from, QTcpSocket& to)
{
    // Read even when stalled, so the bytes are discarded and do not pile up in the socket's
    // buffer.
    const QByteArray bytes = from.readAll();
    if (!stalled_)
        to.write(bytes);
}

}  // namespace pacelark::testing
