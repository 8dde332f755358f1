// Waking on other connections' commits to the embedded database file.
#include "services/database/sqlite/sqlite_change_notifier.h"
#include "services/database/sqlite/sqlite_document_store.h"
#include "support/event_loop.h"
#include "support/temp_dirs.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <memory>

namespace pacelark::testing {
namespace {

// What the embedded database does on a wake: looks at its connection's data version.
struct Watching {
    // With own left null, check() opens a connection itself at its first call.
    explicit Watching(const QString& file, db::SqliteDocumentStore* own = nullptr) : file(file), own(own) {}

    // The returned function captures this, so the Watching must outlive the notifier that holds
    // it; the tests declare it first, which destroys it last.
    std::function<bool()> check()
    {
        return [this] {
            ++checks;
            // The connection is kept for later calls, since SQLite's data versions can be compared
            // only within one connection.
            if (!own)
                own = opened.emplace_back(std::make_unique<db::SqliteDocumentStore>(file.toStdString())).get();
            const auto version = own->dataVersion();
            // The first version seen is only a baseline. With seen empty, a version of 5 is stored
            // and the result is false; a later 6 gives true and raises found by one.
            if (seen && version == *seen)
                return false;
            const bool changed = seen.has_value();
            seen = version;
            found += changed ? 1 : 0;
            return changed;
        };
    }

    QString file;
    db::SqliteDocumentStore* own;
    std::vector<std::unique_ptr<db::SqliteDocumentStore>> opened;
    std::optional<std::int64_t> seen;
    int checks = 0;
    int found = 0;
};

TEST(SqliteChangeNotifier, AnotherConnectionsCommitWakesIt)
{
    const QString file = freshTempDir() + "/documents.sqlite3";
    db::SqliteDocumentStore own(file.toStdString());
    db::SqliteDocumentStore other(file.toStdString());
    Watching watching(file, &own);
    // Taken before the notifier starts, so that the first commit counts as a change and does not
    // become the baseline.
    watching.seen = own.dataVersion();
    db::SqliteChangeNotifier notifier(file, watching.check());
    notifier.start();

    other.put("controllers", "abc123", {{"duration", 1}});
    // Each commit is waited for before the next: two commits between checks would show as one
    // change of version and leave found at 1.
    ASSERT_TRUE(waitUntil([&] { return watching.found == 1; }));
    other.put("controllers", "abc123", {{"duration", 2}});
    ASSERT_TRUE(waitUntil([&] { return watching.found == 2; }));

    // Stopped, it hears nothing.
    notifier.stop();
    const int checks = watching.checks;
    other.put("controllers", "abc123", {{"duration", 3}});
    drainEvents();
    EXPECT_EQ(watching.checks, checks);
}

TEST(SqliteChangeNotifier, AnOwnCommitIsLookedAtAFewTimesThenLeftAlone)
{
    const QString file = freshTempDir() + "/documents.sqlite3";
    db::SqliteDocumentStore own(file.toStdString());
    Watching watching(file, &own);
    watching.seen = own.dataVersion();
    db::SqliteChangeNotifier notifier(file, watching.check());
    notifier.start();

    own.put("controllers", "abc123", {{"duration", 1}});
    // One check shows that the notifier noticed the write; without it, the silence measured below
    // would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return watching.checks > 0; }));
    // Looked at again after 1, 4, 16, 64, 256 and 1024 ms, then never again: an idle process
    // sleeps.
    const auto quiet = [&] {
        // The window of 1500 ms is longer than the longest pause of 1024 ms, so the gap before the
        // last look is not taken for the end.
        const int before = watching.checks;
        return !waitUntil([&] { return watching.checks > before; }, std::chrono::milliseconds(1500));
    };
    QElapsedTimer waited;
    waited.start();
    bool settled = false;
    // A window that catches a check is followed by another. No new one starts after 10 seconds, so
    // endless looking fails the test and does not hang it.
    while (!settled && waited.elapsed() < 10000)
        settled = quiet();
    EXPECT_TRUE(settled);
    EXPECT_EQ(watching.found, 0) << "a connection's own commits do not change its data version";
}

TEST(SqliteChangeNotifier, WatchesForTheLogOfAFileNotYetMade)
{
    const QString file = freshTempDir() + "/documents.sqlite3";
    Watching watching(file);
    db::SqliteChangeNotifier notifier(file, watching.check());
    notifier.start();

    // Another process makes the file, its log, and a first document.
    db::SqliteDocumentStore other(file.toStdString());
    // The baseline has to be in before the put; otherwise the first version seen could already
    // include it, and found would stay 0.
    ASSERT_TRUE(waitUntil([&] { return watching.seen.has_value(); }));
    other.put("controllers", "abc123", {{"duration", 1}});
    ASSERT_TRUE(waitUntil([&] { return watching.found == 1; }));
}

}  // namespace
}  // namespace pacelark::testing
