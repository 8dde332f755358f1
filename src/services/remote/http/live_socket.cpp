#include "services/remote/http/live_socket.h"

#include "services/remote/http/live_connection.h"
#include "services/remote/http/thread_bridge.h"

#include <QWebSocketProtocol>

namespace pacelark::remote {

LiveSocket::LiveSocket(std::shared_ptr<ThreadBridge> bridge, std::shared_ptr<LiveLink> link, QUrl url,
                       QHostAddress peer, std::size_t writeBytes)
    : bridge_(std::move(bridge)), link_(std::move(link)), url_(std::move(url)), peer_(std::move(peer)),
      writeBytes_(writeBytes)
{
    link_->socket = this;
}

LiveSocket::~LiveSocket()
{
    link_->socket = nullptr;
}

void LiveSocket::send(const QByteArray& text)
{
    if (closing_)
        return;
    const auto size = static_cast<std::size_t>(text.size());
    if (link_->handedOver.load() + size > writeBytes_)
        return close(QWebSocketProtocol::CloseCodePolicyViolated, "not reading");
    link_->handedOver += size;
    bridge_->toNetwork([link = link_, text, size] {
        link->handedOver -= size;
        if (link->connection)
            link->connection->send(text);
    });
}

void LiveSocket::close(int code, const QString& reason)
{
    if (closing_)
        return;
    closing_ = true;
    bridge_->toNetwork([link = link_, code, reason] {
        if (link->connection)
            link->connection->close(code, reason);
    });
}

}  // namespace pacelark::remote
