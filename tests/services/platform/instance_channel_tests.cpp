/*
 * Checks that a later start of the app can hand its command line to the running one over a local
 * socket, and that the server turns away whatever else connects. The fixture puts a server on a
 * fresh socket path for each test and collects the command lines it signals. Handovers run the
 * real client on a second thread, while raw sockets send what that client would not. Timeouts
 * follow a fake clock that moves only when a test advances it.
 */
#include "services/platform/instance_channel.h"

#include "support/event_loop.h"
#include "support/fake_clock.h"
#include "support/temp_dirs.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <vector>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::waitUntil;

namespace {

class InstanceChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = pacelark::testing::freshTempDir() + "/channel.socket";
        server_ = std::make_unique<InstanceChannelServer>(limits_);
        ASSERT_TRUE(server_->listen(path_)) << server_->errorString().toStdString();
        QObject::connect(server_.get(), &InstanceChannelServer::received,
                         [this](const QStringList& arguments) { received_.push_back(arguments); });
    }

    // Hands over from another thread, as a later start's process would, while this thread
    // runs the server's event loop.
    bool handOver(const QStringList& arguments)
    {
        // The client blocks until it is answered or its time is up. Run on this thread, it would
        // hold up the event loop that has to answer it.
        auto handing = std::async(std::launch::async,
                                  [this, arguments] { return handToRunningInstance(path_, arguments, 5000ms); });
        // Polling with a zero wait keeps the event loop turning, where a plain get() would stop it
        // and the server with it.
        EXPECT_TRUE(waitUntil([&] { return handing.wait_for(0s) == std::future_status::ready; }));
        return handing.get();
    }

    // A raw connection that sends `bytes`; true once the server has hung up on it.
    std::unique_ptr<QLocalSocket> connectAndSend(const QByteArray& bytes)
    {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(path_);
        // The system completes the connection from the socket's listen queue, so this succeeds
        // before the server's event loop has accepted it.
        EXPECT_TRUE(socket->waitForConnected(2000));
        socket->write(bytes);
        socket->flush();
        return socket;
    }

    static bool hungUp(QLocalSocket& socket)
    {
        return waitUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000ms);
    }

    // Declared before the server, so it exists first and is destroyed last.
    pacelark::testing::FakeClock clock_;
    // At most 64 bytes for a message, 2 open connections, and 3 seconds for a connection to
    // deliver its line.
    InstanceChannelLimits limits_{64, 2, 3s};
    QString path_;
    std::unique_ptr<InstanceChannelServer> server_;
    std::vector<QStringList> received_;
};

}  // namespace

TEST_F(InstanceChannel, ALaterStartsCommandLineArrivesAndIsAnswered)
{
    EXPECT_TRUE(handOver({"--display", "abc123", "ünï"}));
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0], (QStringList{"--display", "abc123", "ünï"}));
    // An empty list is still a command line and must be answered like one.
    EXPECT_TRUE(handOver({}));
    EXPECT_EQ(received_.size(), 2u);
    EXPECT_TRUE(waitUntil([&] { return server_->openConnections() == 0; }));
}

TEST_F(InstanceChannel, DropsWhatIsNotOneBoundedCommandLine)
{
    // Valid JSON of 69 bytes, wrong only in its length. The 65 bytes of "x" have no line end, so
    // the server must give up on them without waiting for one. The fake clock stands still here,
    // so no drop is due to the timeout.
    const QByteArray tooLong = "[\"" + QByteArray(limits_.maxMessageBytes, 'a') + "\"]\n";
    for (const QByteArray& bytes : {tooLong, QByteArray(limits_.maxMessageBytes + 1, 'x'), QByteArray("{\"a\":1}\n"),
                                    QByteArray("[1,2]\n"), QByteArray("not json\n")}) {
        SCOPED_TRACE(bytes.left(20).toStdString());
        auto socket = connectAndSend(bytes);
        EXPECT_TRUE(hungUp(*socket));
        EXPECT_TRUE(socket->readAll().isEmpty()) << "no answer";
    }
    EXPECT_TRUE(received_.empty());
    EXPECT_EQ(server_->openConnections(), 0);
    // A command line too long for the server is not taken, and the later start knows it.
    EXPECT_FALSE(handOver({QString(limits_.maxMessageBytes, 'a')}));
}

TEST_F(InstanceChannel, ASilentConnectionIsDroppedAfterTheTimeoutAndConnectionsAreBounded)
{
    // One connection has begun a line and the other has sent nothing; the timeout must end both.
    auto first = connectAndSend("[");
    auto second = connectAndSend("");
    ASSERT_TRUE(waitUntil([&] { return server_->openConnections() == 2; }));
    // Over the limit: refused at once, while the two stay.
    auto third = connectAndSend("");
    EXPECT_TRUE(hungUp(*third));
    EXPECT_EQ(server_->openConnections(), 2);

    // At 2.999 seconds both must still be open. Draining the events lets a timer that fired too
    // early show itself before the check.
    clock_.advance(limits_.timeout - 1ms);
    pacelark::testing::drainEvents();
    EXPECT_EQ(server_->openConnections(), 2);
    clock_.advance(1ms);
    EXPECT_TRUE(hungUp(*first));
    EXPECT_TRUE(hungUp(*second));
    EXPECT_EQ(server_->openConnections(), 0);
    // Room again for a later start.
    EXPECT_TRUE(handOver({"--display", "abc123"}));
}

TEST_F(InstanceChannel, ASocketLeftByAnEndedAppIsReplacedAndNobodyListeningIsNoHandover)
{
    server_.reset();
    EXPECT_FALSE(handOver({})) << "nobody listens";
    // A crash leaves the socket file behind (here: any file at the path).
    QFile left(path_);
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    EXPECT_FALSE(handOver({}));
    InstanceChannelServer again(limits_);
    ASSERT_TRUE(again.listen(path_)) << again.errorString().toStdString();
    // The fixture's own collecting was connected to the server that is gone, so this one needs a
    // spy.
    QSignalSpy spy(&again, &InstanceChannelServer::received);
    EXPECT_TRUE(handOver({"--help"}));
    EXPECT_EQ(spy.count(), 1);
}

TEST(InstanceSocketPath, IsTheUsersOwnAndDiffersByDataFolder)
{
    const QString a = pacelark::testing::freshTempDir();
    const QString b = pacelark::testing::freshTempDir();
    const QString pathA = instanceSocketPath(a);
    // Another spelling of the same folder must lead to the same socket, or a second start would
    // miss the running app.
    EXPECT_EQ(pathA, instanceSocketPath(a + "/."));
    EXPECT_NE(pathA, instanceSocketPath(b));
    EXPECT_FALSE(pathA.contains(a)) << "the name is a hash, not the folder's path";
    // Counted in bytes, because Linux has room for 108 in a Unix socket address, the closing null
    // included.
    EXPECT_LE(pathA.toLocal8Bit().size(), 107);
    // The folder it is in is this user's alone.
    const QFileInfo folder(QFileInfo(pathA).absolutePath());
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions{});
}
