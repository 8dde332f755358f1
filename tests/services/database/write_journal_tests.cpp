// Writes the server has not taken are kept on disk: one per document, sent again by the next
// queue, forgotten once taken or rejected; a damaged journal gives up what it can and is set
// aside, never deleted.
#include "services/database/firestore/write_journal.h"
#include "services/database/firestore/write_queue.h"

#include "support/fake_clock.h"
#include "support/temp_dirs.h"

#include <QDir>
#include <QFile>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pacelark::db::firestore {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A write as the tests compare it: the document's path and its "v", or -1 for a delete.
struct Seen {
    std::string document;
    std::int64_t value;
    friend bool operator==(const Seen&, const Seen&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Seen& seen)
    {
        return out << seen.document << "=" << seen.value;
    }
};

class WriteJournalTest : public ::testing::Test {
protected:
    std::string name(const std::string& document) const { return endpoint.documentsRoot() + "/" + document; }

    v1::Write setOf(const std::string& document, std::int64_t value) const
    {
        v1::Write write;
        write.mutable_update()->set_name(name(document));
        (*write.mutable_update()->mutable_fields())["v"].set_integer_value(value);
        return write;
    }
    v1::Write deleteOf(const std::string& document) const
    {
        v1::Write write;
        write.set_delete_(name(document));
        return write;
    }
    Seen seen(const v1::Write& write) const
    {
        const std::string full = write.has_update() ? write.update().name() : write.delete_();
        const std::string document = full.substr(endpoint.documentsRoot().size() + 1);
        return {document, write.has_update() ? write.update().fields().at("v").integer_value() : -1};
    }
    std::vector<Seen> seenAll(const std::vector<v1::Write>& writes) const
    {
        std::vector<Seen> out;
        for (const auto& write : writes)
            out.push_back(seen(write));
        return out;
    }

    // What a journal opened now finds (and so what the next start would send).
    std::vector<Seen> recovered() const { return seenAll(WriteJournal(folder, endpoint).takeRecovered()); }

    QStringList files(const QString& pattern) const { return QDir(folder).entryList({pattern}, QDir::Files); }

    void enqueue(WriteQueue& queue, const std::string& key, v1::Write write)
    {
        waiters.push_back(queue.enqueue(name(key), std::move(write)));
    }

    // Sends nothing by itself: the test answers each write on the wire.
    WriteQueue::Sender wire()
    {
        return [this](const v1::Write& write, std::function<void(std::optional<DatabaseError>)> done) {
            sent.push_back(seen(write));
            answers.push_back(std::move(done));
        };
    }
    void answer(std::optional<DatabaseError> error = std::nullopt)
    {
        ASSERT_FALSE(answers.empty());
        auto done = std::move(answers.front());
        answers.erase(answers.begin());
        done(std::move(error));
    }

    pacelark::testing::FakeClock clock;
    QString folder = pacelark::testing::freshTempDir() + "/pending-writes";
    FirestoreEndpoint endpoint = FirestoreEndpoint::emulatorAt("127.0.0.1:8080", "demo-project");
    std::vector<Seen> sent;
    std::vector<std::function<void(std::optional<DatabaseError>)>> answers;
    std::vector<Deferred<std::monostate>> waiters;
};

TEST_F(WriteJournalTest, KeepsTheLatestWriteOfEachDocumentUntilTheServerTakesOrRejectsIt)
{
    {
        WriteQueue queue(wire(), {}, std::make_unique<WriteJournal>(folder, endpoint));
        enqueue(queue, "controllers/a", setOf("controllers/a", 1));  // on the wire at once
        enqueue(queue, "controllers/a", setOf("controllers/a", 2));
        enqueue(queue, "controllers/b", setOf("controllers/b", 1));
        enqueue(queue, "controllers/a", setOf("controllers/a", 3));  // replaces 2
        enqueue(queue, "controllers/c", deleteOf("controllers/c"));
        // The process ends here, with the first write still unanswered.
    }
    EXPECT_THAT(recovered(), ElementsAre(Seen{"controllers/b", 1}, Seen{"controllers/a", 3}, Seen{"controllers/c", -1}));
    sent.clear();
    answers.clear();

    WriteQueue queue(wire(), {}, std::make_unique<WriteJournal>(folder, endpoint));
    // The next queue sends what the last one left, in order.
    ASSERT_THAT(sent, ElementsAre(Seen{"controllers/b", 1}));
    answer();
    answer(DatabaseError(ErrorCode::PermissionDenied, "rejected"));
    EXPECT_THAT(sent, ElementsAre(Seen{"controllers/b", 1}, Seen{"controllers/a", 3}, Seen{"controllers/c", -1}));
    ASSERT_THAT(files("*.journal"), SizeIs(1));
    answer();
    EXPECT_EQ(queue.waiting(), 0u);
    EXPECT_TRUE(files("*.journal").isEmpty()) << "no journal once nothing waits";
}

TEST_F(WriteJournalTest, ASecondProcessKeepsAJournalOfItsOwnThatTheNextStartTakesOver)
{
    {
        WriteJournal first(folder, endpoint);
        WriteJournal second(folder, endpoint);
        ASSERT_NE(first.path(), second.path());
        auto a = setOf("controllers/a", 1);
        auto b = setOf("controllers/b", 2);
        first.save({&a});
        second.save({&b});
    }
    WriteJournal next(folder, endpoint);
    EXPECT_THAT(seenAll(next.takeRecovered()), ElementsAre(Seen{"controllers/a", 1}, Seen{"controllers/b", 2}));
    auto a = setOf("controllers/a", 1);
    next.save({&a});
    EXPECT_THAT(files("*.journal"), SizeIs(1)) << "the journal taken over is gone once its writes are held";
}

TEST_F(WriteJournalTest, ADamagedJournalGivesWhatCanBeReadAndIsSetAside)
{
    const auto otherProject = FirestoreEndpoint::emulatorAt("127.0.0.1:8080", "other-project");
    struct Case {
        const char* what;
        std::function<QByteArray(QByteArray)> damage;
        std::vector<Seen> kept;
    };
    const Case cases[] = {
        {"a byte of the second record changed",
         [](QByteArray bytes) {
             const auto at = bytes.indexOf("controllers/b");
             bytes[at] = 'C';
             return bytes;
         },
         {{"controllers/a", 1}, {"controllers/c", 3}}},
        {"cut short in the last record", [](QByteArray bytes) { return bytes.left(bytes.size() - 5); },
         {{"controllers/a", 1}, {"controllers/b", 2}}},
        {"not a journal", [](QByteArray) { return QByteArray("\x89PNG\r\n\x1a\n not a journal at all", 30); }, {}},
        {"a newer format", [](QByteArray bytes) { return bytes.replace("journal 1", "journal 2"); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folder = pacelark::testing::freshTempDir();
        QString path;
        {
            WriteJournal journal(folder, endpoint);
            path = journal.path();
            auto a = setOf("controllers/a", 1);
            auto b = setOf("controllers/b", 2);
            auto c3 = setOf("controllers/c", 3);
            journal.save({&a, &b, &c3});
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray damaged = c.damage(file.readAll());
        file.close();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();

        EXPECT_EQ(recovered(), c.kept);
        const QStringList asideNames = files("*.journal.damaged-*");
        ASSERT_THAT(asideNames, SizeIs(1));
        QFile aside(folder + "/" + asideNames.front());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), damaged) << "set aside as it was";
    }

    SCOPED_TRACE("writes of another project in this project's journal");
    folder = pacelark::testing::freshTempDir();
    {
        WriteJournal journal(folder, endpoint);
        auto ours = setOf("controllers/a", 1);
        v1::Write theirs;
        theirs.mutable_update()->set_name(otherProject.documentsRoot() + "/controllers/x");
        journal.save({&theirs, &ours});
    }
    EXPECT_THAT(recovered(), ElementsAre(Seen{"controllers/a", 1}));
    EXPECT_THAT(files("*.damaged-*"), SizeIs(1));
}

TEST_F(WriteJournalTest, TheJournalOfOneProjectIsNeverReadForAnother)
{
    {
        WriteJournal journal(folder, endpoint);
        auto a = setOf("controllers/a", 1);
        journal.save({&a});
        EXPECT_EQ(QFile::permissions(journal.path()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::Permissions());
    }
    for (const auto& other : {FirestoreEndpoint::emulatorAt("127.0.0.1:8080", "other-project"),
                              FirestoreEndpoint::emulatorAt("127.0.0.1:9090", "demo-project")}) {
        EXPECT_THAT(WriteJournal(folder, other).takeRecovered(), IsEmpty()) << other.target << " " << other.projectId;
    }
    EXPECT_THAT(recovered(), ElementsAre(Seen{"controllers/a", 1}));
}

}  // namespace
}  // namespace pacelark::db::firestore
