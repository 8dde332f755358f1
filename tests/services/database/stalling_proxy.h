#pragma once

#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

namespace pacelark::testing {

// A TCP forwarder on a free loopback port, run by the event loop, that can stop passing bytes
// while keeping its connections open: how a network path that died looks to both ends.
class StallingProxy : public QObject {
public:
    explicit StallingProxy(int targetPort);
    int port() const { return server_.serverPort(); }
    // From now on, bytes in either direction are dropped; connections stay open.
    void stall() { stalled_ = true; }

private:
    void accept();
    void pass(QTcpSocket& from, QTcpSocket& to);

    QTcpServer server_;
    int targetPort_;
    bool stalled_ = false;
    std::vector<std::unique_ptr<QTcpSocket>> sockets_;
};

}  // namespace pacelark::testing
