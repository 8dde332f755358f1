// A write made while the cloud cannot be reached reaches it after the app quits or is killed
// and starts again.
#include "database_test_support.h"
#include "services/database/firestore/firestore_database.h"
#include "support/temp_dirs.h"

#include <QDir>
#include <QProcess>

namespace pacelark::testing {
namespace {

using db::Json;

TEST(FirestoreJournal, AWriteMadeOfflineIsSentAtTheNextStartAfterAQuitOrAKill)
{
    FakeClock clock;
    std::unique_ptr<EmulatorProcess> emulator;
    try {
        emulator = std::make_unique<EmulatorProcess>();
    } catch (const std::exception& error) {
        GTEST_FAIL() << error.what();
    }
    const std::string project = uniqueProjectId();
    emulator->kill();

    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "quit");
        const QString folder = freshTempDir() + "/pending-writes";
        const std::string document = killed ? "controllers/killed" : "controllers/quit";
        QProcess writer;
        writer.start(PACELARK_JOURNAL_WRITER, {QString::fromStdString(emulator->hostPort()), QString::fromStdString(project),
                                               folder, QString::fromStdString(document), "7"});
        ASSERT_TRUE(waitUntil([&] { return writer.canReadLine() || writer.state() == QProcess::NotRunning; }));
        ASSERT_EQ(writer.readLine().trimmed(), "queued") << writer.readAllStandardError().toStdString();
        if (killed) {
            writer.kill();
        } else {
            writer.write("quit\n");
        }
        ASSERT_TRUE(waitUntil([&] { return writer.state() == QProcess::NotRunning; }));
        EXPECT_EQ(writer.exitStatus(), killed ? QProcess::CrashExit : QProcess::NormalExit);

        emulator->restart();
        db::firestore::FirestoreOptions options;
        options.journalFolder = folder;
        db::firestore::FirestoreDatabase next(emulatorEndpoint(*emulator, project), options);
        ASSERT_TRUE(waitAdvancing(clock, [&] { return next.pendingWrites() == 0; }));
        db::firestore::FirestoreDatabase reader(emulatorEndpoint(*emulator, project));
        EXPECT_EQ(runTask(reader.get(doc(document))), Json({{"v", 7}}));
        EXPECT_TRUE(QDir(folder).entryList({"*.journal"}, QDir::Files).isEmpty()) << "forgotten once written";
        emulator->kill();
    }
}

}  // namespace
}  // namespace pacelark::testing
