// One app per data folder: later starts of the real app binary on the folder of a running app
// hand their command line over and end, without writing a byte of its files.
#include "app_process.h"
#include "support/temp_dirs.h"
#include "user_flows.h"
#include "utils/durable_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <signal.h>

using namespace pacelark::e2e;
using pacelark::testing::freshTempDir;

namespace {

const std::vector<TimerEntry> kTalks{{"500", "Welcome", "05:00"}, {"1000", "Keynote", "10:00"}};

struct Ended {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the shipped binary with `root` as its data folders (as AppProcess sets them) until it ends.
QProcessEnvironment environmentFor(const QString& root)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", root + "/data");
    environment.insert("XDG_CONFIG_HOME", root + "/config");
    environment.insert("XDG_CACHE_HOME", root + "/cache");
    environment.insert("HOME", root + "/home");
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + root + "/no-system-bus");
    environment.remove("FIRESTORE_EMULATOR_HOST");
    environment.remove("PACELARK_DATABASE_FILE");
    if (!environment.contains("QT_QPA_PLATFORM") && !environment.contains("DISPLAY"))
        environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

Ended runPacelark(const QString& root, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(environmentFor(root));
    process.start(QStringLiteral(PACELARK_APP), arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "pacelark " << arguments.join(' ').toStdString() << " did not end";
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()), QString::fromLocal8Bit(process.readAllStandardError())};
}

QByteArray preferencesOf(const QString& root)
{
    QFile file(root + "/data/pacelark/preferences.json");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file and folder under `folder`, however deep.
QStringList entriesUnder(const QString& folder)
{
    QStringList found;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        found.push_back(entry.filePath());
        if (entry.isDir())
            found.append(entriesUnder(entry.filePath()));
    }
    return found;
}

}  // namespace

TEST(OneInstance, ALaterStartHandsItsCommandLineToTheRunningAppAndWritesNothing)
{
    const QString root = freshTempDir();
    AppProcess first("first", {root});
    first.start();
    const CreatedSchedule schedule = createScheduleOnFirstStart(first, "Talks", kTalks);
    first.click(cardPart(0, "playButton"));
    first.waitFor(cardPart(0, "pauseButton"));
    // What a second start used to lose: the controller's second screen and its last page.
    // Preference writes land in the order they were made, and the window opens once its own
    // is on disk: every write so far is in the file now.
    openSecondScreen(first);
    const QByteArray before = preferencesOf(root);
    ASSERT_TRUE(before.contains("second_screen")) << before.toStdString();
    ASSERT_TRUE(before.contains(schedule.location.toUtf8())) << before.toStdString();

    // A plain second start: the running app comes to the front, the later start ends.
    Ended plain = runPacelark(root, {});
    EXPECT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_EQ(preferencesOf(root), before);

    // A second display on this computer: a display window of the running app.
    Ended display = runPacelark(root, {"--display", schedule.controllerId});
    EXPECT_EQ(display.exitCode, 0) << display.err.toStdString();
    EXPECT_EQ(preferencesOf(root), before);
    const Selector page = Selector("displayPage").inWindow("displayWindow");
    first.waitFor(page);
    EXPECT_EQ(first.read(page, "controllerId"), schedule.controllerId);
    // It follows the controller: its first timer, running.
    first.waitForValue(Selector("displayTimer").inWindow("displayWindow"), "text", [](const QString& text) {
        const auto left = secondsOf(text);
        return left && *left < 300 && *left > 240;
    });
    // The same controller again brings that window forward rather than opening another.
    EXPECT_EQ(runPacelark(root, {"--display", schedule.controllerId, "--full-screen"}).exitCode, 0);
    EXPECT_EQ(first.route(), schedule.location);
    EXPECT_TRUE(first.isVisible(Selector("displayPage").inWindow(kSecondScreenWindow)));

    // A controller that is nowhere: the running app says so, as its connect dialog does.
    EXPECT_EQ(runPacelark(root, {"--display", "zzz999"}).exitCode, 0);
    first.waitForValue("dialogMessage", "text",
                       [](const QString& text) { return text.startsWith("Could not connect to controller."); });
    first.click("dialogButton_Okay");
    EXPECT_EQ(preferencesOf(root), before);

    // A bad id is refused by the later start itself, before it reaches the running app.
    Ended bad = runPacelark(root, {"--display", "../x"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("'../x' is not a controller id")) << bad.err.toStdString();
    EXPECT_EQ(preferencesOf(root), before);

    first.quit();
    // The first app's own writes are all there after it has ended.
    const QByteArray after = preferencesOf(root);
    EXPECT_TRUE(after.contains("second_screen")) << after.toStdString();
    EXPECT_TRUE(after.contains(R"(\"open\":true)")) << after.toStdString();
    EXPECT_TRUE(after.contains(schedule.location.toUtf8())) << after.toStdString();
}

TEST(OneInstance, HelpVersionAndRefusalsAnswerWithoutTouchingTheDataFolder)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {{"--help"}, 0, "--display <controller id>", ""},
        {{"-h"}, 0, "Usage: pacelark", ""},
        {{"--version"}, 0, "Pacelark ", ""},
        {{"--display", "abc"}, 2, "", "'abc' is not a controller id: a controller id has 6 to 12 lower-case letters and digits."},
        {{"--display", "abc123", "--screen", "x"}, 2, "", "'x' is not a screen"},
        {{"--no-such-option"}, 2, "", "Unknown option 'no-such-option'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const QString root = freshTempDir();
        const Ended ended = runPacelark(root, c.arguments);
        EXPECT_EQ(ended.exitCode, c.exitCode) << ended.err.toStdString();
        EXPECT_TRUE(ended.out.contains(c.out)) << ended.out.toStdString();
        EXPECT_TRUE(ended.err.contains(c.err)) << ended.err.toStdString();
        EXPECT_EQ(entriesUnder(root), QStringList{}) << "nothing made or written";
    }
}

TEST(OneInstance, AnAppThatWasKilledLeavesItsDataFolderFreeForTheNextStart)
{
    const QString root = freshTempDir();
    {
        AppProcess killed("killed", {root});
        killed.start();
        killed.waitFor("modeSelectionPage");
        ASSERT_EQ(::kill(static_cast<pid_t>(killed.pid()), SIGKILL), 0);
        // Waits for it to end.
    }
    AppProcess next("next", {root});
    next.start();
    next.waitFor("modeSelectionPage");
    // And it is the folder's app in turn: a later start hands over to it.
    EXPECT_EQ(runPacelark(root, {}).exitCode, 0);
    next.quit();
}

TEST(OneInstance, AnAppThatCouldNotStartStillHoldsItsFolderAndAnswersLaterStarts)
{
    const QString root = freshTempDir();
    const QString preferences = root + "/data/pacelark/preferences.json";
    QDir().mkpath(root + "/data/pacelark");
    QFile damaged(preferences);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not preferences");
    damaged.close();

    // The first start ends at the window that says what failed.
    QProcess first;
    first.setProcessEnvironment(environmentFor(root));
    first.start(QStringLiteral(PACELARK_APP), {});
    ASSERT_TRUE(first.waitForStarted());
    const std::string lock = (root + "/data/pacelark/instance.lock").toStdString();
    QElapsedTimer waited;
    waited.start();
    // Once it holds the folder's lock, the test cannot take it.
    while (std::optional<pacelark::FileLock> free = pacelark::FileLock::tryLock(lock)) {
        free.reset();
        ASSERT_LT(waited.elapsed(), 20000) << "the first start never locked its folder";
        ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();
        QThread::msleep(20);
    }
    const Ended later = runPacelark(root, {"--display", "abc123"});
    EXPECT_EQ(later.exitCode, 0) << later.err.toStdString();
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    EXPECT_EQ(damaged.readAll(), "not preferences") << "the damaged file is left for the first start to show";
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}
