/*
 * Carries a later start's arguments over a local socket to the app already running on the same
 * data folder. Both ends derive the socket's path from that folder, so they meet without other
 * arrangement. The server keeps a record for each accepted connection, gathers bytes up to a
 * newline, decodes them, answers and then emits the arguments. A timeout, an error, an unreadable
 * message and a disconnection all end in the same removal routine. The client makes the exchange
 * with blocking waits that share one deadline.
 */
#include "services/platform/instance_channel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <algorithm>

#if defined(Q_OS_UNIX)
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace pacelark {
namespace {

constexpr QByteArrayView kTaken = "ok\n";
// A socket address holds at most this many bytes of path on Linux (108 with the final zero).
constexpr qsizetype kLongestSocketPath = 107;

QString socketName(const QString& dataFolder)
{
    const QFileInfo info(dataFolder);
    // The canonical path resolves symbolic links, so two spellings of one folder give one name; it
    // is empty for a folder that does not exist, and the absolute path then stands in.
    const QString path = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    // 32 hex digits make the name 48 bytes whatever the folder's length, so a runtime folder of up
    // to 58 bytes fits the limit: 58 + 1 + 48 = 107.
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("pacelark-%1.socket").arg(QString::fromLatin1(hash));
}

// The message: the arguments as a JSON array of texts on one line.
std::optional<QStringList> decode(QByteArrayView line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList arguments;
    for (const QJsonValue& value : document.array()) {
        // One element that is not a text refuses the whole message: ["a", 1] yields nothing, while
        // [] is a valid empty list.
        if (!value.isString())
            return std::nullopt;
        arguments.push_back(value.toString());
    }
    return arguments;
}

}  // namespace

QString instanceSocketPath(const QString& dataFolder)
{
    const QString name = socketName(dataFolder);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && (runtime + '/' + name).toLocal8Bit().size() <= kLongestSocketPath)
        return runtime + '/' + name;
    if (dataFolder.isEmpty())
        return {};
    return QDir(dataFolder).absoluteFilePath(name);
}

bool peerIsThisUser(qintptr socketDescriptor)
{
#if defined(Q_OS_LINUX)
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::geteuid();
#elif defined(Q_OS_UNIX)
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(static_cast<int>(socketDescriptor), &uid, &gid) != 0)
        return false;
    return uid == ::geteuid();
#else
    // Windows: QLocalServer::UserAccessOption already limits the pipe to this user.
    (void)socketDescriptor;
    return true;
#endif
}

struct InstanceChannelServer::Connection {
    QLocalSocket* socket = nullptr;
    QByteArray buffer;
    bool answered = false;
    std::unique_ptr<OneShotTimer> deadline;
};

InstanceChannelServer::InstanceChannelServer(InstanceChannelLimits limits, QObject* parent)
    : QObject(parent), limits_(limits), server_(std::make_unique<QLocalServer>())
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(limits_.maxConnections);
    connect(server_.get(), &QLocalServer::newConnection, this, &InstanceChannelServer::accept);
}

InstanceChannelServer::~InstanceChannelServer()
{
    for (auto& connection : connections_) {
        connection->socket->disconnect(this);
        connection->socket->abort();
        delete connection->socket;
    }
    connections_.clear();
    server_->close();
}

bool InstanceChannelServer::listen(const QString& path)
{
    if (path.isEmpty())
        return false;
    if (server_->listen(path))
        return true;
    if (server_->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    QLocalServer::removeServer(path);
    return server_->listen(path);
}

QString InstanceChannelServer::errorString() const
{
    return server_->errorString();
}

int InstanceChannelServer::openConnections() const
{
    return static_cast<int>(connections_.size());
}

void InstanceChannelServer::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(nullptr);
        if (static_cast<int>(connections_.size()) >= limits_.maxConnections || !peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        // Runs from acceptance and is not restarted by arriving bytes, so a peer that trickles its
        // message is cut off too.
        connection->deadline = TimerScheduler::instance().start(limits_.timeout, [this, socket] { drop(socket); });
        // The record lives on the heap, so this reference outlasts growth of the vector, which
        // moves only the pointers.
        Connection& added = *connection;
        connections_.push_back(std::move(connection));
        connect(socket, &QLocalSocket::readyRead, this, [this, &added] { readFrom(added); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        connect(socket, &QLocalSocket::errorOccurred, this, [this, socket] { drop(socket); });
        // Bytes that came before readyRead was connected may raise no further signal, so they are
        // read here.
        if (socket->bytesAvailable() > 0)
            readFrom(added);
    }
}

void InstanceChannelServer::readFrom(Connection& connection)
{
    QLocalSocket* socket = connection.socket;
    if (connection.answered) {
        socket->readAll();  // nothing more is read from a connection that has had its answer
        return;
    }
    // One byte over the limit is enough to know the message is too long.
    connection.buffer += socket->read(limits_.maxMessageBytes + 1 - connection.buffer.size());
    const qsizetype end = connection.buffer.indexOf('\n');
    if (end < 0) {
        // With the default limit of 16384, a line of 16384 bytes and its newline still passes,
        // while 16385 bytes without a newline are dropped.
        if (connection.buffer.size() > limits_.maxMessageBytes)
            drop(socket);
        return;
    }
    const std::optional<QStringList> arguments = decode(QByteArrayView(connection.buffer).first(end));
    if (!arguments) {
        // This destroys the record that connection refers to, so nothing may use it afterwards.
        drop(socket);
        return;
    }
    connection.answered = true;
    connection.buffer.clear();
    socket->write(kTaken.data(), kTaken.size());
    socket->disconnectFromServer();
    // Emitted last and from the local copy, since disconnecting can already have removed the
    // record through drop.
    emit received(*arguments);
}

void InstanceChannelServer::drop(QLocalSocket* socket)
{
    const auto it = std::find_if(connections_.begin(), connections_.end(),
                                 [socket](const auto& connection) { return connection->socket == socket; });
    // Timeout, error and disconnection can each report the same socket; a later call finds no
    // record and does nothing.
    if (it == connections_.end())
        return;
    // Taken out first: aborting reports a disconnection, which comes back here.
    const std::unique_ptr<Connection> gone = std::move(*it);
    connections_.erase(it);
    socket->disconnect(this);
    socket->abort();
    // This can run inside one of the socket's own signals, so deletion waits for the event loop.
    socket->deleteLater();
}

bool handToRunningInstance(const QString& path, const QStringList& arguments, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    // Qt's waits take a negative time as no limit, so the rest is kept at zero or above.
    const auto left = [&deadline] { return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)); };
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(left()))
        return false;
    // The folder is the user's own, but the answer counts only from one of the user's processes.
    if (!peerIsThisUser(socket.socketDescriptor()))
        return false;
    // JSON escapes line breaks inside texts, so the newline added here is the message's only one.
    const QByteArray message = QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact) + '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(left()))
        return false;
    QByteArray answer;
    while (answer.size() < kTaken.size()) {
        // Data already buffered is taken first, because waitForReadyRead waits for new data.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(left()))
            break;
        answer += socket.read(kTaken.size() - answer.size());
    }
    return answer == kTaken;
}

}  // namespace pacelark
