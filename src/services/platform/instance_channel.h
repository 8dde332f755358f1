#pragma once

#include "utils/one_shot_timer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace pacelark {

// Where the running app of a data folder listens for later starts: a socket named by a hash of
// the folder's path, in the user's runtime folder (which only the user can enter), else in the
// data folder itself. Empty when neither is there.
QString instanceSocketPath(const QString& dataFolder);

// Whether the process at the other end of a connected local socket runs as this user.
bool peerIsThisUser(qintptr socketDescriptor);

// How much a later start may make the running app hold.
struct InstanceChannelLimits {
    qsizetype maxMessageBytes = 16 * 1024;
    int maxConnections = 4;
    Duration timeout = std::chrono::seconds(3);
};

// The running app's end: accepts connections from this user only, reads one command line per
// connection (a JSON array of texts on one line), reports it and answers "ok". A connection
// that sends too much, sends something else or takes longer than the timeout is dropped; while
// `maxConnections` are open, more are refused.
class InstanceChannelServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceChannelServer(InstanceChannelLimits limits = {}, QObject* parent = nullptr);
    ~InstanceChannelServer() override;

    // Listens at `path`, replacing a socket file that a process which has ended left there (the
    // caller holds the data folder's lock, so no live app listens there). False on failure.
    bool listen(const QString& path);
    QString errorString() const;
    int openConnections() const;

signals:
    // A later start's arguments (its program name left out), unchecked.
    void received(const QStringList& arguments);

private:
    struct Connection;
    void accept();
    void readFrom(Connection& connection);
    void drop(QLocalSocket* socket);

    InstanceChannelLimits limits_;
    std::unique_ptr<QLocalServer> server_;
    std::vector<std::unique_ptr<Connection>> connections_;
};

// The later start's end: hands `arguments` to the app listening at `path` and waits for its
// answer. Blocks for at most `timeout`; true once the running app has taken them. Meant for a
// process that has no event loop running yet.
bool handToRunningInstance(const QString& path, const QStringList& arguments, std::chrono::milliseconds timeout);

}  // namespace pacelark
