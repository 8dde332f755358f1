// A write made while the cloud cannot be reached reaches it after the app quits or is killed
// and starts again; a commit of several documents reaches it whole.
#include "database_test_support.h"
#include "services/database/firestore/firestore_database.h"
#include "support/temp_dirs.h"

#include <QDir>
#include <QProcess>

namespace pacelark::testing {
namespace {

using db::Json;

// Each case has another process queue a write while the emulator is down, ends that process, and
// then opens a database here on the same journal folder, which must deliver the write.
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
    // Down before the first case, and taken down again at the end of each, so no writer can
    // deliver its own write.
    emulator->kill();

    struct Case {
        const char* what;
        bool killed;
        QStringList documents;
    };
    const Case cases[] = {
        {"a set, then a quit", false, {"controllers/quit"}},
        {"a set, then a kill", true, {"controllers/killed"}},
        {"a commit, then a kill", true, {"controllers/batch", "controllers/batch/cues/live", "schedules/batch"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so the single pending write counted below can only come from
        // this case's writer.
        const QString folder = freshTempDir() + "/pending-writes";
        QProcess writer;
        writer.start(PACELARK_JOURNAL_WRITER, QStringList{QString::fromStdString(emulator->hostPort()),
                                                          QString::fromStdString(project), folder, "7"}
                                                  + c.documents);
        // Also stops waiting when the writer exits early, so the check below can show its error
        // output.
        ASSERT_TRUE(waitUntil([&] { return writer.canReadLine() || writer.state() == QProcess::NotRunning; }));
        // The writer prints this only after its database counts the write as pending, so it is
        // never ended too soon.
        ASSERT_EQ(writer.readLine().trimmed(), "queued") << writer.readAllStandardError().toStdString();
        if (c.killed) {
            writer.kill();
        } else {
            writer.write("quit\n");
        }
        ASSERT_TRUE(waitUntil([&] { return writer.state() == QProcess::NotRunning; }));
        // Qt reports a process ended by kill() as CrashExit, which confirms that the writer had no
        // chance to shut down in order.
        EXPECT_EQ(writer.exitStatus(), c.killed ? QProcess::CrashExit : QProcess::NormalExit);

        emulator->restart();
        db::firestore::FirestoreOptions options;
        options.journalFolder = folder;
        db::firestore::FirestoreDatabase next(emulatorEndpoint(*emulator, project), options);
        // The journal has been read by the time the constructor returns. The commit of three
        // documents still counts as one write.
        EXPECT_EQ(next.pendingWrites(), 1u);
        ASSERT_TRUE(waitAdvancing(clock, [&] { return next.pendingWrites() == 0; }));
        // A separate client without a journal, so the values it reads come from the server and not
        // from anything next holds.
        db::firestore::FirestoreDatabase reader(emulatorEndpoint(*emulator, project));
        for (const QString& document : c.documents)
            EXPECT_EQ(runTask(reader.get(doc(document.toStdString()))), Json({{"v", 7}})) << document.toStdString();
        // A journal file left behind would have the same write sent again at the following start.
        EXPECT_TRUE(QDir(folder).entryList({"*.journal"}, QDir::Files).isEmpty()) << "forgotten once written";
        emulator->kill();
    }
}

}  // namespace
}  // namespace pacelark::testing
