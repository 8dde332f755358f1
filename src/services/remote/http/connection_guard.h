#pragma once

#include "services/peer_limits/peer_counter.h"
#include "services/peer_limits/peer_room.h"
#include "services/remote/http/http_answer.h"
#include "services/remote/http/http_limits.h"
#include "services/remote/http/request_head.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <optional>

class QTcpSocket;

namespace pacelark::remote {

// Holds one connection of the remote-control server to its bounds until it carries exactly one
// request, or turns into a WebSocket (whose own session bounds it from then on). It reads along
// with the HTTP parser (it sees each byte first) and refuses, with an answer where one helps:
// a connection silent past the handshake time; a head that is not plain HTTP/1.1 (400, before
// the parser sees it); a body sent in chunks (411); a request beyond the byte bound (413, 431
// for a head alone); a request not complete within its time (408); a WebSocket upgrade on the
// reserved room (503); a peer that leaves more than the write bound unread (closed, nothing
// more read from it). The connection's ticket is held for as long as the socket lives. A child
// of the socket.
class ConnectionGuard : public QObject {
    Q_OBJECT
public:
    // webSocket: asked for an upgrade; live: a WebSocket, bounded by its session.
    enum class Stage { silent, reading, received, webSocket, live, closed };

    // `onReserve`: let in on the room kept for requests with the control key.
    ConnectionGuard(QTcpSocket* socket, peer_limits::PeerCounter::Ticket ticket, const HttpLimits& limits,
                    bool onReserve = false);

    Stage stage() const { return stage_; }
    bool onReserve() const { return onReserve_; }
    // The connection as one that may give way to a new one; nothing while it must not (its
    // request is being answered, its upgrade under way) or once it has let go of its place.
    // A silent connection counts as silent here, even when its first words have arrived and
    // wait unread (see spokenUnread: asking costs a system call).
    std::optional<peer_limits::Occupant> occupant() const;
    // Silent so far, but its first words are here, not yet read: it has spoken.
    bool spokenUnread() const;
    // The parser has a whole request: nothing more is read from this connection, and it closes
    // once answered (or after the idle time, if no answer comes).
    void requestReceived();
    // Sends `answer` and closes the connection once it is out. Only the first answer is sent.
    void answer(const RemoteReply& answer, bool withBody = true);
    // Whether this is the connection between these ends.
    bool carries(const QHostAddress& peer, quint16 peerPort, quint16 localPort) const;
    // The upgrade it asked for came about: the WebSocket's session bounds it from now on.
    void upgraded();
    // Closes at once and stops counting against the bounds (a silent connection making room for
    // a new one).
    void drop();

    static ConnectionGuard* of(QTcpSocket* socket);

signals:
    void spoke();

private:
    void checkOutput();
    void onReadyRead();
    void refuse(int status, std::string_view code, std::string_view message);
    void stopReading();

    QTcpSocket* socket_;
    std::string peerKey_;
    bool onReserve_;
    std::optional<peer_limits::PeerCounter::Ticket> ticket_;  // let go of when dropped
    HttpLimits limits_;
    Stage stage_ = Stage::silent;
    QByteArray head_;
    HeadEndFinder headEnd_;
    std::size_t received_ = 0;
    std::size_t discarded_ = 0;
    std::optional<std::size_t> expected_;  // the request's whole length, once its head is read
    QTimer deadline_;
};

}  // namespace pacelark::remote
