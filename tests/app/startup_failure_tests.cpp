// A start-up that fails ends in the start-up error window, never in a process without a window:
// the window says what failed and names the file or setting, closing it ends the run with a
// failure status, and a damaged file can be moved aside to start afresh.
#include "app/app_main.h"
#include "utils/move_aside.h"
#include "app/failure/startup_failure.h"
#include "services/database/database_error.h"
#include "services/preferences/preferences_store.h"
#include "features/theme/scheme_colors.h"
#include "features/theme/theme_colors.h"
#include "support/event_loop.h"
#include "support/qml_scene.h"
#include "support/temp_dirs.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <optional>

using namespace pacelark;
using pacelark::testing::waitUntil;

namespace {

// Private data folders and settings for one start, put back as they were afterwards.
class StartEnvironment {
public:
    // Creates the folder first, then notes the old variables before changing them. A test has to
    // build this before the launcher, which would otherwise start with the surrounding settings.
    StartEnvironment() : data_(pacelark::testing::freshTempDir())
    {
        // An unset variable is kept as nullopt, apart from one set to an empty value, so that the
        // destructor can remove it again rather than leave it empty.
        for (const char* name : {"XDG_DATA_HOME", "PACELARK_DATABASE_FILE", "FIRESTORE_EMULATOR_HOST"})
            saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv("XDG_DATA_HOME", data_.toLocal8Bit());
        qputenv("PACELARK_DATABASE_FILE", databaseFile().toLocal8Bit());
        // An emulator address from the surrounding shell must not reach the start. The case that
        // needs one sets it afterwards, and the destructor puts the old state back.
        qunsetenv("FIRESTORE_EMULATOR_HOST");
        // The preferences file lies in this subfolder, and write() opens files without creating
        // their folders.
        QDir().mkpath(data_ + "/pacelark");
        QQuickStyle::setStyle("Material");  // as the app sets it
    }
    ~StartEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    QString databaseFile() const { return data_ + "/documents.sqlite3"; }
    QString preferencesFile() const { return data_ + "/pacelark/preferences.json"; }
    // Lists files in the same folder that carry the original name plus ".damaged-" and a suffix.
    // For documents.sqlite3 that would include a log moved along with it, so a count of one also
    // means that there was no log.
    QStringList movedAside(const QString& file) const
    {
        const QFileInfo info(file);
        return info.dir().entryList({info.fileName() + ".damaged-*"}, QDir::Files);
    }

private:
    QString data_;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// Replaces what the file held before. The data is flushed and the file closed when out goes out of
// scope, before a launcher opens it.
void write(const QString& file, const QByteArray& bytes)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

// The bytes differ from run to run, so a test that compares them later has to keep its own copy.
// An SQLite file starts with a fixed 16-byte text, which random bytes will practically never
// match.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A database file of a later format than this version knows.
void writeNewerDatabase(const QString& file)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toLocal8Bit().constData(), &db), SQLITE_OK);
    // The file is a valid database and just its user_version is too high, which sets this case
    // apart from a damaged file.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE later (x); PRAGMA user_version = 7;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// A window that was closed but not yet deleted is still listed, so the visibility check is what
// lets this report that the window is gone.
QQuickWindow* errorWindow()
{
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->objectName() == "startupErrorWindow" && w->isVisible())
            return qobject_cast<QQuickWindow*>(w);
    }
    return nullptr;
}

// A missing item gives a text such as "(no startupErrorDetail)", so a failed comparison tells it
// apart from an item that is there but empty.
QString textOf(QQuickWindow* window, const char* name)
{
    auto* item = window->findChild<QQuickItem*>(name);
    return item ? item->property("text").toString() : QString("(no %1)").arg(name);
}

bool shown(QQuickWindow* window, const char* name)
{
    auto* item = window->findChild<QQuickItem*>(name);
    return item && item->isVisible();
}

void click(QQuickWindow* window, const char* name)
{
    auto* item = window->findChild<QQuickItem*>(name);
    ASSERT_NE(item, nullptr) << name;
    QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
}

// With PACELARK_VIEW_SHOTS set, keeps a picture of the window in the light and the dark theme.
void shoot(QQuickWindow* window, const QString& name)
{
    if (qEnvironmentVariableIsEmpty("PACELARK_VIEW_SHOTS"))
        return;
    // Writes two pictures, one with "-light" and one with "-dark" added to the name.
    for (const bool dark : {false, true}) {
        AppColors::instance()->current()->setColors(formColors(buildThemeForm(ThemeFamily::standard, dark)));
        QTest::qWait(300);  // laid out and drawn in the new colours
        pacelark::testing::QmlScene::saveShot(window->grabWindow(), name + (dark ? "-dark" : "-light"));
    }
}

// Copies of what the window showed, because it is already closed when the expectations are
// checked.
struct Seen {
    QString headline, detail, file;
    bool moveAside = false;
};

}  // namespace

TEST(StartupFailure, ABrokenStartShowsWhatFailedAndClosingTheWindowEndsTheRunWithAFailure)
{
    // The two damaged files come with the offer to move them aside. The newer database does not,
    // since its contents are intact, and the cloud cases have no file to move.
    const struct {
        const char* name;
        std::function<void(const StartEnvironment&)> prepare;
        db::CloudOptions cloud;
        QString headline;
        QString names;  // the setting named in the detail, or empty when the failure shows a file
        bool file;      // the database file (or, for the preferences cases, the preferences file)
        bool moveAside;
    } cases[] = {
        {"random-bytes database", [](const auto& env) { write(env.databaseFile(), randomBytes(8192)); }, {},
         "The database file is damaged", "", true, true},
        {"newer-format database", [](const auto& env) { writeNewerDatabase(env.databaseFile()); }, {},
         "The database file is from a newer version", "", true, false},
        {"damaged preferences", [](const auto& env) { write(env.preferencesFile(), "{\"theme_mode\": \"da"); }, {},
         "The preferences file is damaged", "", true, true},
        {"emulator address without a port", [](const auto&) { qputenv("FIRESTORE_EMULATOR_HOST", "localhost"); }, {},
         "A cloud setting is wrong", "FIRESTORE_EMULATOR_HOST", false, false},
        {"cloud options without a project id", [](const auto&) {}, db::CloudOptions{.apiKey = "key-1"},
         "A cloud setting is wrong", "PACELARK_FIREBASE_PROJECT_ID", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the environment first, then the damage, then the launcher that meets
        // it. The launcher is also destroyed before the environment puts the old settings back.
        StartEnvironment env;
        c.prepare(env);
        AppLauncher launcher(c.cloud);
        std::optional<Seen> seen;
        // Reads the window once it is up, then closes it as a user would.
        QTimer look;
        // execApp() below blocks until the run ends, so the window has to be looked at from a
        // timer inside its event loop. The timer ticks every 10 ms until the window is up.
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* window = errorWindow();
            // Taking pictures waits in a nested event loop, where this timer can fire again.
            // Because seen is set before shoot() is called, such a tick returns here instead of
            // reading and closing the window a second time.
            if (!window || seen)
                return;
            seen = Seen{textOf(window, "startupErrorHeadline"), textOf(window, "startupErrorDetail"),
                        shown(window, "startupErrorFile") ? textOf(window, "startupErrorFile") : QString(),
                        shown(window, "startupErrorMoveAside")};
            // Spaces become hyphens for the file name, as in "startup-error-damaged-preferences".
            shoot(window, QString("startup-error-") + QString(c.name).replace(' ', '-'));
            window->close();
        });
        look.start(10);
        QTimer::singleShot(30000, [] { QCoreApplication::exit(99); });  // no window, or it never ends
        const int code = execApp(launcher);

        // Without a reading the checks below would have nothing to look at. An exit code of 99 in
        // the message means that the time limit ended the run.
        ASSERT_TRUE(seen.has_value()) << "no error window; exit code " << code;
        EXPECT_EQ(code, AppLauncher::kStartupFailed);
        EXPECT_EQ(seen->headline.toStdString(), c.headline.toStdString());
        EXPECT_TRUE(seen->detail.contains(c.names)) << seen->detail.toStdString();
        // The case's name decides which file is expected, so a case about the preferences has to
        // keep that word in its name.
        const bool preferences = QString(c.name).contains("preferences");
        // Stays empty for failures without a file, matching the empty text recorded when the
        // window hides its file line.
        const QString file = c.file ? (preferences ? env.preferencesFile() : env.databaseFile()) : QString();
        EXPECT_EQ(seen->file.toStdString(), file.toStdString());
        EXPECT_EQ(seen->moveAside, c.moveAside);
        EXPECT_EQ(errorWindow(), nullptr) << "the window is gone";
    }
}

// Goes through the whole recovery once for each file: a failed start, a click on the button, and a
// second start in the same run.
TEST(StartupFailure, MovingADamagedFileAsideKeepsItAndStartsAfresh)
{
    for (const bool preferences : {true, false}) {
        SCOPED_TRACE(preferences ? "preferences" : "database");
        StartEnvironment env;
        const QString file = preferences ? env.preferencesFile() : env.databaseFile();
        // Kept in a variable so that the moved file can be compared with it byte by byte at the
        // end.
        const QByteArray damaged = preferences ? QByteArray("[1, 2") : randomBytes(4096);
        write(file, damaged);

        AppLauncher launcher;
        // Stays at -1 unless the launcher reports an end, so any exit code, even 0, would be
        // noticed.
        int finished = -1;
        QObject::connect(&launcher, &AppLauncher::finished, [&](int code) { finished = code; });
        // Started without execApp(), so the waits below drive the event loop and the test can
        // click while the launcher is running.
        launcher.start();
        ASSERT_TRUE(waitUntil([] { return errorWindow() != nullptr; }));
        click(errorWindow(), "startupErrorMoveAside");
        // A runtime exists once a start has succeeded, so this waits for the second attempt, after
        // the damaged file is out of the way.
        ASSERT_TRUE(waitUntil([&] { return launcher.runtime() != nullptr; }));
        EXPECT_EQ(errorWindow(), nullptr);
        EXPECT_EQ(finished, -1) << "the run goes on";
        EXPECT_FALSE(launcher.runtime()->engine->rootObjects().isEmpty()) << "the app's window is up";

        const QStringList aside = env.movedAside(file);
        ASSERT_EQ(aside.size(), 1) << aside.join(", ").toStdString();
        QFile kept(QFileInfo(file).dir().filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damaged) << "renamed, never rewritten or deleted";
        // Eight digits for the date, T, six for the time and Z, as in ".damaged-20250309T140506Z";
        // nothing may follow the Z.
        EXPECT_TRUE(aside.first().contains(QRegularExpression(R"(\.damaged-\d{8}T\d{6}Z$)")))
            << aside.first().toStdString();
    }
}

TEST(StartupFailure, MovingAsideTakesTheDatabaseLogAlongAndNeverOverwrites)
{
    const QString dir = pacelark::testing::freshTempDir();
    const QString file = dir + "/documents.sqlite3";
    // A fixed time in UTC makes the new name predictable: 14:05:06 on 9 March 2025 becomes
    // 20250309T140506Z.
    const QDateTime now(QDate(2025, 3, 9), QTime(14, 5, 6), Qt::UTC);
    write(file, "first");
    write(file + "-wal", "its log");
    const QString first = moveAside(file, now);
    EXPECT_EQ(first, file + ".damaged-20250309T140506Z");
    EXPECT_FALSE(QFileInfo::exists(file + "-wal")) << "a new database must never meet the old log";
    // The log takes the database's new name plus "-wal", which is where SQLite looks for it, so
    // the moved pair still belongs together.
    QFile log(first + "-wal");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "its log");

    write(file, "second");
    // The same time would give the same name again, so a different one has to be found; otherwise
    // the first damaged file would be lost.
    const QString second = moveAside(file, now);  // the same second
    EXPECT_NE(second, first);
    QFile kept(first);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "first");
    // Both files have been moved by now, so nothing is left at this path. The caller gets an
    // exception, not a name that leads nowhere.
    EXPECT_THROW(moveAside(file, now), std::runtime_error) << "nothing left to move";
}

// Failures that a test cannot bring about as the super-user (who may write any file) still
// read as what they are.
TEST(StartupFailure, DescribesFailuresByTheirKind)
{
    const StartupContext context{"/data/documents.sqlite3", "/data/pacelark/preferences.json", std::nullopt, ""};
    using Kind = StartupFailure::Kind;
    // The failures are made as exception objects, with no real file involved. A refused write and
    // a full disk both count as an unwritable database, a preferences error names the preferences
    // file, and any other exception names no file.
    const struct {
        std::exception_ptr failure;
        Kind kind;
        QString file;
    } cases[] = {
        {std::make_exception_ptr(db::DatabaseError(db::ErrorCode::PermissionDenied, "readonly")),
         Kind::unwritableDatabase, "/data/documents.sqlite3"},
        {std::make_exception_ptr(db::DatabaseError(db::ErrorCode::ResourceExhausted, "full")),
         Kind::unwritableDatabase, "/data/documents.sqlite3"},
        {std::make_exception_ptr(PreferencesError("cannot open preferences: Permission denied")),
         Kind::unreadablePreferences, "/data/pacelark/preferences.json"},
        {std::make_exception_ptr(std::runtime_error("the root window could not be loaded")), Kind::other, ""},
    };
    for (const auto& c : cases) {
        const StartupFailure f = describeStartupFailure(c.failure, context);
        EXPECT_EQ(f.kind, c.kind) << f.headline.toStdString();
        EXPECT_EQ(f.file, c.file);
        EXPECT_FALSE(f.canMoveAside) << "only a damaged file is moved aside";
        // Even an unexpected kind of failure has to give the window something to explain.
        EXPECT_FALSE(f.detail.isEmpty());
    }
}
