// Writes the server has not taken are kept on disk: one per document, sent again by the next
// queue, forgotten once taken or rejected; a damaged journal gives up what it can and is set
// aside, never deleted.
#include "services/database/firestore/write_journal.h"
#include "services/database/firestore/write_queue.h"

#include "support/fake_clock.h"
#include "support/temp_dirs.h"

#include <QCryptographicHash>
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
        // The extra 1 drops the slash after the root, leaving "controllers/a". The name must lie
        // under this endpoint's root, or the cut falls in the wrong place.
        const std::string document = full.substr(endpoint.documentsRoot().size() + 1);
        // An update must have a "v". Since -1 marks a delete, a test that set -1 could not tell
        // the two apart.
        return {document, write.has_update() ? write.update().fields().at("v").integer_value() : -1};
    }
    std::vector<std::vector<Seen>> seenAll(const std::vector<WriteBatch>& batches) const
    {
        std::vector<std::vector<Seen>> out;
        for (const auto& batch : batches) {
            out.emplace_back();
            for (const auto& write : batch)
                out.back().push_back(seen(write));
        }
        return out;
    }
    // The writes of batches that each hold one, as set and remove make them.
    static std::vector<Seen> single(const std::vector<std::vector<Seen>>& batches)
    {
        std::vector<Seen> out;
        for (const auto& batch : batches) {
            // EXPECT rather than ASSERT, which cannot be used in a function that returns a value;
            // the writes are still collected after a failure.
            EXPECT_EQ(batch.size(), 1u) << "a batch of several writes";
            out.insert(out.end(), batch.begin(), batch.end());
        }
        return out;
    }

    // What a journal opened now finds (and so what the next start would send), batch by batch.
    std::vector<std::vector<Seen>> recoveredBatches() const
    {
        // Opens a journal for the length of this expression and saves nothing back. Taking the
        // writes this way leaves them on disk: tests call it and then open a queue that still
        // sends them.
        return seenAll(WriteJournal(folder, endpoint).takeRecovered());
    }
    std::vector<Seen> recovered() const { return single(recoveredBatches()); }

    QStringList files(const QString& pattern) const { return QDir(folder).entryList({pattern}, QDir::Files); }

    void enqueue(WriteQueue& queue, WriteBatch batch) { waiters.push_back(queue.enqueue(std::move(batch))); }

    // Sends nothing by itself: the test answers each commit on the wire.
    WriteQueue::Sender wire()
    {
        // Records the batch twice, write by write in sent and whole in commits, then parks done.
        // The queue hears nothing until answer() calls it, so a commit stays on the wire as long
        // as the test wants.
        return [this](const WriteBatch& batch, std::function<void(std::optional<DatabaseError>)> done) {
            for (const auto& write : batch)
                sent.push_back(seen(write));
            commits.push_back(seenAll({batch}).front());
            answers.push_back(std::move(done));
        };
    }
    void answer(std::optional<DatabaseError> error = std::nullopt)
    {
        ASSERT_FALSE(answers.empty());
        // Taken out of the list before the call, because done can make the queue send its next
        // batch at once, and that appends to answers. Calling it in place would risk moving the
        // function while it runs.
        auto done = std::move(answers.front());
        answers.erase(answers.begin());
        done(std::move(error));
    }

    pacelark::testing::FakeClock clock;
    QString folder = pacelark::testing::freshTempDir() + "/pending-writes";
    FirestoreEndpoint endpoint = FirestoreEndpoint::emulatorAt("127.0.0.1:8080", "demo-project");
    std::vector<Seen> sent;                   // every write sent
    std::vector<std::vector<Seen>> commits;  // and the commits that carried them
    std::vector<std::function<void(std::optional<DatabaseError>)>> answers;
    std::vector<Deferred<std::monostate>> waiters;
};

TEST_F(WriteJournalTest, KeepsTheLatestWriteOfEachDocumentUntilTheServerTakesOrRejectsIt)
{
    {
        WriteQueue queue(wire(), {}, std::make_unique<WriteJournal>(folder, endpoint));
        enqueue(queue, {setOf("controllers/a", 1)});  // on the wire at once
        enqueue(queue, {setOf("controllers/a", 2)});
        enqueue(queue, {setOf("controllers/b", 1)});
        enqueue(queue, {setOf("controllers/a", 3)});  // replaces 2
        enqueue(queue, {deleteOf("controllers/c")});
        // The process ends here, with the first write still unanswered.
    }
    // a=1 was on the wire but is not recovered, as a=3 writes the same document later. a=3 stands
    // after b=1 because replacing a=2 gave it a new place at the back, not the old one.
    EXPECT_THAT(recovered(), ElementsAre(Seen{"controllers/b", 1}, Seen{"controllers/a", 3}, Seen{"controllers/c", -1}));
    sent.clear();
    // These callbacks belong to the queue that is gone. Left in place, the oldest would be the
    // first one answer() calls, instead of the new queue's.
    answers.clear();

    // Nothing is enqueued on this queue: opening it on the journal is enough to put b=1 on the
    // wire.
    WriteQueue queue(wire(), {}, std::make_unique<WriteJournal>(folder, endpoint));
    // The next queue sends what the last one left, in order.
    ASSERT_THAT(sent, ElementsAre(Seen{"controllers/b", 1}));
    answer();
    answer(DatabaseError(ErrorCode::PermissionDenied, "rejected"));
    EXPECT_THAT(sent, ElementsAre(Seen{"controllers/b", 1}, Seen{"controllers/a", 3}, Seen{"controllers/c", -1}));
    // The delete of c is still unanswered, so the journal has to exist until the next answer.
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
        const WriteBatch a{setOf("controllers/a", 1)};
        const WriteBatch b{setOf("controllers/b", 2)};
        first.save({&a});
        second.save({&b});
    }
    WriteJournal next(folder, endpoint);
    EXPECT_THAT(single(seenAll(next.takeRecovered())), ElementsAre(Seen{"controllers/a", 1}, Seen{"controllers/b", 2}));
    const WriteBatch a{setOf("controllers/a", 1)};
    // Two files held the writes until now; this save leaves next's own as the only one.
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
    // Each case starts from a journal of a=1, b=2 and c=3. Changing one letter of b keeps the
    // file's length, so reading can go on to c; cutting 5 bytes off the end costs only c. With a
    // foreign or newer header nothing is kept, though in the last case the records themselves are
    // untouched.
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
        {"a newer format", [](QByteArray bytes) { return bytes.replace("journal 2", "journal 3"); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, so that the count of files set aside below is about this case
        // alone.
        folder = pacelark::testing::freshTempDir();
        QString path;
        {
            // The scope closes the journal before its file is read and rewritten from outside.
            WriteJournal journal(folder, endpoint);
            path = journal.path();
            const WriteBatch a{setOf("controllers/a", 1)};
            const WriteBatch b{setOf("controllers/b", 2)};
            const WriteBatch c3{setOf("controllers/c", 3)};
            journal.save({&a, &b, &c3});
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray damaged = c.damage(file.readAll());
        file.close();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();

        // Opening the journal here is also what sets the file aside, so this has to come before
        // the folder is listed.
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
        const WriteBatch ours{setOf("controllers/a", 1)};
        // Named by hand, since setOf() would put the document under this fixture's own project.
        WriteBatch theirs(1);
        theirs[0].mutable_update()->set_name(otherProject.documentsRoot() + "/controllers/x");
        const WriteBatch mixed{setOf("controllers/b", 2), theirs[0]};
        // The usable batch stands between two refused ones, so reading must carry on past the
        // first. b=2 in mixed is this project's own, yet it goes with its batch.
        journal.save({&theirs, &ours, &mixed});
    }
    EXPECT_THAT(recovered(), ElementsAre(Seen{"controllers/a", 1})) << "a batch is never replayed in part";
    // Set aside even though its bytes are intact, since two batches in it were refused.
    EXPECT_THAT(files("*.damaged-*"), SizeIs(1));
}

TEST_F(WriteJournalTest, TheJournalOfOneProjectIsNeverReadForAnother)
{
    {
        WriteJournal journal(folder, endpoint);
        const WriteBatch a{setOf("controllers/a", 1)};
        journal.save({&a});
        // The mask leaves just the read bits of group and others, and both must be off.
        EXPECT_EQ(QFile::permissions(journal.path()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::Permissions());
    }
    // The first differs from the journal's endpoint only in the project, the second only in the
    // port; either is enough to keep it out.
    for (const auto& other : {FirestoreEndpoint::emulatorAt("127.0.0.1:8080", "other-project"),
                              FirestoreEndpoint::emulatorAt("127.0.0.1:9090", "demo-project")}) {
        EXPECT_THAT(WriteJournal(folder, other).takeRecovered(), IsEmpty()) << other.target << " " << other.projectId;
    }
    // Opening the folder for the other endpoints must leave this journal in place for its own.
    EXPECT_THAT(recovered(), ElementsAre(Seen{"controllers/a", 1}));
}

TEST_F(WriteJournalTest, ABatchIsKeptWholeAcrossARestartAndSentAgainInOneCommit)
{
    {
        WriteQueue queue(wire(), {}, std::make_unique<WriteJournal>(folder, endpoint));
        enqueue(queue, {setOf("controllers/a", 1), setOf("controllers/a/cues/live", 1)});  // on the wire at once
        // Writes over the one on the wire entirely: that one need not come back.
        enqueue(queue, {setOf("controllers/a/cues/live", 2), setOf("controllers/a", 2), deleteOf("controllers/b")});
        enqueue(queue, {setOf("controllers/a", 3)});  // only part of the one before, so both stay
        enqueue(queue, {setOf("controllers/c", 1), deleteOf("controllers/d")});
    }
    // Used twice: for what the journal holds, and for what the next queue sends. The first batch
    // is missing because the second writes both of its documents.
    const auto left = ElementsAre(
        ElementsAre(Seen{"controllers/a/cues/live", 2}, Seen{"controllers/a", 2}, Seen{"controllers/b", -1}),
        ElementsAre(Seen{"controllers/a", 3}), ElementsAre(Seen{"controllers/c", 1}, Seen{"controllers/d", -1}));
    EXPECT_THAT(recoveredBatches(), left);
    commits.clear();
    answers.clear();

    WriteQueue queue(wire(), {}, std::make_unique<WriteJournal>(folder, endpoint));
    ASSERT_EQ(commits.size(), 1u);
    answer();
    answer(DatabaseError(ErrorCode::PermissionDenied, "rejected"));
    answer();
    EXPECT_THAT(commits, left);
    EXPECT_EQ(queue.waiting(), 0u);
    EXPECT_TRUE(files("*.journal").isEmpty());
}

TEST_F(WriteJournalTest, AJournalOfTheEarlierFormatIsSentAndRewrittenInTheCurrentOne)
{
    QString path;
    {
        WriteJournal journal(folder, endpoint);
        path = journal.path();
    }
    // As the earlier version wrote it: the format 1 header, then one write per record.
    std::string bytes = "pacelark write journal 1\n" + endpoint.target + " " + endpoint.databaseName() + "\n";
    for (const auto& write : {setOf("controllers/a", 1), deleteOf("controllers/b"), setOf("controllers/c", 3)}) {
        const std::string payload = write.SerializeAsString();
        // The length comes first, as four bytes with the lowest first: a payload of 300 bytes,
        // 0x012C, gives 2C 01 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((payload.size() >> shift) & 0xFF));
        // Then the first 8 bytes of the payload's SHA-256, so a record is 12 bytes and its
        // payload.
        bytes += QCryptographicHash::hash(QByteArray::fromStdString(payload), QCryptographicHash::Sha256)
                     .left(8)
                     .toStdString();
        bytes += payload;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(bytes));
    file.close();

    WriteQueue queue(wire(), {}, std::make_unique<WriteJournal>(folder, endpoint));
    EXPECT_TRUE(files("*.damaged-*").isEmpty());
    // Read before the first answer: the rewrite happens as the queue opens, not when writes are
    // taken.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("pacelark write journal 2\n"));
    file.close();
    answer();
    answer();
    answer();
    EXPECT_THAT(commits, ElementsAre(ElementsAre(Seen{"controllers/a", 1}), ElementsAre(Seen{"controllers/b", -1}),
                                     ElementsAre(Seen{"controllers/c", 3})));
    EXPECT_TRUE(files("*.journal").isEmpty());
}

}  // namespace
}  // namespace pacelark::db::firestore
