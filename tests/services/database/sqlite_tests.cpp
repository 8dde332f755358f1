// The embedded database shared by several connections and processes on one machine.
#include "database_test_support.h"
#include "services/database/sqlite/sqlite_database.h"
#include "support/temp_dirs.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gmock/gmock.h>
#include <sqlite3.h>

namespace pacelark::testing {
namespace {

using db::Document;
using db::Json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs SQL on the file behind the database's back, as a damaged or foreign file would look.
std::vector<std::string> rawSql(const QString& file, const std::string& sql)
{
    sqlite3* handle = nullptr;
    sqlite3_open(file.toUtf8().constData(), &handle);
    std::vector<std::string> rows;
    char* error = nullptr;
    // The callback keeps only the first column of each row and turns NULL into an empty string;
    // returning 0 tells SQLite to go on with the next row.
    sqlite3_exec(
        handle, sql.c_str(),
        [](void* out, int, char** values, char**) {
            static_cast<std::vector<std::string>*>(out)->push_back(values[0] ? values[0] : "");
            return 0;
        },
        &rows, &error);
    // The message is streamed only when the check fails, so a null error is never printed.
    EXPECT_EQ(error, nullptr) << error;
    sqlite3_free(error);
    sqlite3_close(handle);
    return rows;
}

// Each test gets a fresh path, which the databases in this process and the peer processes share.
class SqliteSharing : public ::testing::Test {
protected:
    // The file goes in front of the given arguments, as the peer expects. The caller has to keep
    // the returned process until it has finished, because destroying a QProcess kills one that
    // still runs.
    std::unique_ptr<QProcess> startPeer(const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->start(PACELARK_SQLITE_PEER, QStringList{file} + arguments);
        EXPECT_TRUE(process->waitForStarted());
        return process;
    }
    void expectPeerSucceeded(QProcess& process)
    {
        // Waits through the event loop, so the databases in this process go on working while the
        // peer runs. The assertion comes first because an exit code means something only once the
        // process has ended.
        ASSERT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, std::chrono::seconds(60)));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    QString file = freshTempDir() + "/documents.sqlite3";
};

TEST_F(SqliteSharing, ConnectionsSeeEachOthersWrites)
{
    db::SqliteDatabase writer(file);
    db::SqliteDatabase reader(file);
    DocumentRecorder document;
    CollectionRecorder schedules;
    auto documentRegistration = reader.listen(doc("controllers/abc123"), document.onEvent(), document.onError());
    auto collectionRegistration =
        reader.listenAll(collection("controllers/abc123/schedules"), schedules.onEvent(), schedules.onError());
    // Each listen first reports what is there now, here a missing document and an empty
    // collection. With those events in, the next ones can come only from the writes below.
    ASSERT_TRUE(document.waitFor(1));
    ASSERT_TRUE(schedules.waitFor(1));

    // Started once both listens have settled, so it measures just the write and its delivery.
    QElapsedTimer elapsed;
    elapsed.start();
    runTask(writer.set(doc("controllers/abc123"), {{"duration", 1}}));
    ASSERT_TRUE(document.waitFor(2));
    // The system reports the write at once; a busy machine gets some slack.
    EXPECT_LT(elapsed.elapsed(), 500);

    runTask(writer.set(doc("controllers/abc123/schedules/s1"), {{"name", "One"}}));
    // Each change is waited for before the next is made. A set and a remove read together could
    // arrive as one event or none, and the exact sequence checked below would not come about.
    ASSERT_TRUE(schedules.waitFor(2));
    runTask(writer.remove(doc("controllers/abc123/schedules/s1")));
    ASSERT_TRUE(schedules.waitFor(3));
    EXPECT_THAT(document.events, ElementsAre(std::nullopt, Json({{"duration", 1}})));
    EXPECT_THAT(schedules.events, ElementsAre(IsEmpty(), ElementsAre(Document{"s1", {{"name", "One"}}}), IsEmpty()));
}

TEST_F(SqliteSharing, AnotherProcessesWriteIsHeard)
{
    db::SqliteDatabase database(file);
    DocumentRecorder recorder;
    auto registration = database.listen(doc("controllers/abc123"), recorder.onEvent(), recorder.onError());
    ASSERT_TRUE(recorder.waitFor(1));
    auto peer = startPeer({"set", "controllers/abc123", R"({"duration":42})"});
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.events.back(), Json({{"duration", 42}}));
    // The event can arrive while the peer is still shutting down, so its exit is waited for
    // separately.
    expectPeerSucceeded(*peer);
}

TEST_F(SqliteSharing, AnotherProcessesCommitsAreHeardWhole)
{
    constexpr int kRounds = 300;
    db::SqliteDatabase database(file);
    CollectionRecorder recorder;
    auto registration = database.listenAll(collection("controllers/abc123/cues"), recorder.onEvent(), recorder.onError());
    ASSERT_TRUE(recorder.waitFor(1));
    auto peer = startPeer({"commit-rounds", "controllers/abc123/cues", QString::number(kRounds)});
    // Takes the round from the first document of the newest event, or 0 while the collection is
    // empty. It needs at least one event, which the wait above ensures.
    const auto lastRound = [&] {
        const auto& last = recorder.events.back();
        return last.empty() ? 0 : last[0].data.at("n").get<int>();
    };
    // One read may cover several commits, so the rounds heard can jump, say from 3 to 7; only the
    // last one, 300, has to arrive.
    ASSERT_TRUE(waitUntil([&] { return lastRound() == kRounds; }, std::chrono::seconds(60)))
        << "the last round heard is " << lastRound();
    expectPeerSucceeded(*peer);
    // The listen wakes at each commit it is told of, so it reads between the peer's commits.
    EXPECT_GT(recorder.events.size(), 3u);
    // The peer writes "a" and "b" with the same number in one commit. A read that saw "a" at 8 and
    // "b" at 7 would have cut a commit in two.
    for (const auto& event : recorder.events) {
        if (event.empty())
            continue;
        ASSERT_EQ(event.size(), 2u) << "one document of a commit without the other";
        EXPECT_EQ(event[0].data, event[1].data) << "documents from different commits";
    }
    EXPECT_THAT(recorder.errors, IsEmpty());
}

TEST_F(SqliteSharing, ACommitThatFailsHalfWayWritesNothingAndIsNotHeard)
{
    db::SqliteDatabase database(file);
    runTask(database.set(doc("controllers/abc123"), {{"duration", 1}}));
    // A second document lets the failing commit include a removal besides an overwrite and an
    // insert.
    runTask(database.set(doc("controllers/keep"), {{"duration", 2}}));
    CollectionRecorder recorder;
    auto registration = database.listenAll(collection("controllers"), recorder.onEvent(), recorder.onError());
    ASSERT_TRUE(recorder.waitFor(1));
    // The file refuses the last row, as a failing disk would.
    rawSql(file, "CREATE TRIGGER refuse BEFORE INSERT ON documents WHEN NEW.id = 'refused' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The overwrite and the removal come before the row that the trigger refuses. SQLite's ABORT
    // undoes only the failing statement, so the two earlier changes vanish only if the whole
    // transaction is rolled back.
    EXPECT_THROW(runTask(database.commit({{doc("controllers/abc123"), Json({{"duration", 3}})},
                                          {doc("controllers/keep"), std::nullopt},
                                          {doc("controllers/refused"), Json({{"duration", 4}})}})),
                 db::DatabaseError);
    // Gives an event sent by mistake the chance to arrive before the events are counted.
    drainEvents();
    EXPECT_EQ(recorder.events.size(), 1u);
    const std::vector<Document> before{{"abc123", {{"duration", 1}}}, {"keep", {{"duration", 2}}}};
    EXPECT_EQ(runTask(database.getAll(collection("controllers"))), before);

    // The next commit goes through: nothing of the failed one was left open.
    runTask(database.commit({{doc("controllers/keep"), std::nullopt}}));
    // The second event shows "keep" gone and "abc123" still at 1: the commit of 3 left no trace.
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_THAT(recorder.events.back(), ElementsAre(Document{"abc123", {{"duration", 1}}}));
}

TEST_F(SqliteSharing, WritersInSeveralProcessesAtOnceLoseAndCorruptNothing)
{
    // The three writers use different id prefixes, so no write replaces another and the count must
    // come to 3 * 150 = 450.
    constexpr int kEach = 150;
    db::SqliteDatabase database(file);
    auto first = startPeer({"write-many", "controllers/abc123/schedules", "first-", QString::number(kEach)});
    auto second = startPeer({"write-many", "controllers/abc123/schedules", "second-", QString::number(kEach)});
    // These writes start while the peers are running, so the connection here competes with theirs
    // for the file.
    for (int i = 0; i < kEach; ++i)
        runTask(database.set(*collection("controllers/abc123/schedules").document("own-" + std::to_string(i)),
                             {{"n", i}}));
    expectPeerSucceeded(*first);
    expectPeerSucceeded(*second);
    // Counted only after both peers have exited, when no more writes can follow.
    EXPECT_EQ(runTask(database.count(collection("controllers/abc123/schedules"))), 3 * kEach);
    // SQLite answers with the single row "ok" when it finds no damage, and with a row for each
    // problem otherwise.
    EXPECT_THAT(rawSql(file, "PRAGMA integrity_check"), ElementsAre("ok"));
}

TEST_F(SqliteSharing, StoredValuesOfUnexpectedTypesComeBackAsTheyAre)
{
    db::SqliteDatabase database(file);
    runTask(database.set(doc("controllers/abc123"), {{"duration", 1}}));
    // Written by SQL, past the database's own set; the read must give back the fraction, the
    // boolean and the nested array unchanged.
    rawSql(file, R"(UPDATE documents SET content = '{"duration":1.5,"started":true,"x":{"y":[false]}}')");
    EXPECT_EQ(runTask(database.get(doc("controllers/abc123"))),
              Json({{"duration", 1.5}, {"started", true}, {"x", {{"y", Json::array({false})}}}}));
}

TEST_F(SqliteSharing, UnreadableContentFailsReadsWhileTheListenWaitsForItsRepair)
{
    // Declared before the database, so it is also destroyed after it.
    FakeClock clock;
    db::SqliteDatabase database(file);
    runTask(database.set(doc("controllers/abc123"), {{"duration", 1}}));
    DocumentRecorder recorder;
    std::vector<db::ListenState> states;
    auto registration = database.listen(doc("controllers/abc123"), recorder.onEvent(), recorder.onError(),
                                        [&](db::ListenState state) { states.push_back(state); });
    ASSERT_TRUE(recorder.waitFor(1));

    // Nested without bound: refused before anything walks it level by level.
    const std::string deep = "{\"a\":" + std::string(300000, '[') + std::string(300000, ']') + "}";
    // The three contents fail in different ways: no JSON at all, valid JSON that is not an object,
    // and an object holding 300000 nested arrays. A direct read must report DataLoss for each.
    for (const std::string& content : {std::string("not json"), std::string("[1,2]"), deep}) {
        // None of the contents has a single quote, so they can be joined straight into the SQL
        // literal.
        rawSql(file, "UPDATE documents SET content = '" + content + "'");
        try {
            runTask(database.get(doc("controllers/abc123")));
            ADD_FAILURE() << "read " << content.substr(0, 20);
        } catch (const db::DatabaseError& error) {
            EXPECT_EQ(error.code(), db::ErrorCode::DataLoss);
        }
    }
    ASSERT_TRUE(waitUntil([&] { return states.back() == db::ListenState::Reconnecting; }));
    // While the content stays unreadable the listen reads again after each pause.
    for (int i = 0; i < 3; ++i) {
        // A single timer means that one next attempt is planned. Advancing by exactly its delay
        // fires it, however long the pause has become, and draining the events lets the read fail
        // and plan the next one.
        ASSERT_EQ(clock.pendingTimers(), 1);
        clock.advance(*clock.nextDelay());
        drainEvents();
    }
    EXPECT_EQ(states.back(), db::ListenState::Reconnecting);

    // Another process repairs the document: it arrives, and the listen is live again.
    rawSql(file, R"(UPDATE documents SET content = '{"duration":2}', revision = revision + 100)");
    // Nothing was delivered while the content was unreadable, so the repaired document is the
    // second event, right after the first with duration 1.
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.events.back(), Json({{"duration", 2}}));
    // Reconnecting appears once although the reads failed repeatedly: a state is reported when it
    // changes, not at each attempt.
    EXPECT_THAT(states, ElementsAre(db::ListenState::Live, db::ListenState::Reconnecting, db::ListenState::Live));
    // Once the listen is live again, no retry is left waiting.
    EXPECT_EQ(clock.pendingTimers(), 0);
    EXPECT_THAT(recorder.errors, IsEmpty());
}

}  // namespace
}  // namespace pacelark::testing
