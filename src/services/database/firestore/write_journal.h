#pragma once

#include "services/database/firestore/firestore_endpoint.h"
#include "services/database/firestore/write_journal_format.h"
#include "utils/durable_file.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace pacelark::db::firestore {

// The writes the server has not taken yet, kept on disk so that they survive a quit or a crash
// and are sent at the next start, each batch whole (see write_journal_format.h; a journal that
// an earlier version left is read too). One journal per database: its file name and its header
// carry the server and the database name, and only writes to that database's documents are read
// back, so a journal is never replayed into another project.
//
// The file is rewritten whole at every change: into a temporary file, flushed to disk, renamed
// over the old one, and the folder flushed. A crash leaves the old or the new journal, never a
// mix, and so loses at most the change being made. The queue drops a waiting batch that a later
// one writes over entirely, so the file is a few kilobytes and rewriting it costs no more than
// appending would, without a log to compact. Each record carries a checksum: a journal damaged
// by something else still yields the batches that can be read, and the damaged file is set
// aside as "<name>.damaged-<UTC time>", never deleted. Files are readable by their owner only.
//
// Several processes of one user may write to the same database: each keeps a journal of its
// own, locked while it runs, and each takes over at open the journals of that database that no
// running process holds. UI thread only; the disk work is synchronous.
class WriteJournal {
public:
    // Opens this process's journal for the endpoint's database in `folder` (created if missing)
    // and reads what earlier runs left there. Throws DatabaseError when the folder cannot be
    // used, every journal of the database is held by a running process, or a damaged journal
    // cannot be set aside (it is then left as it is).
    WriteJournal(const QString& folder, const FirestoreEndpoint& endpoint);
    ~WriteJournal();
    WriteJournal(const WriteJournal&) = delete;
    WriteJournal& operator=(const WriteJournal&) = delete;

    // The batches that earlier runs left, oldest first; given once.
    std::vector<WriteBatch> takeRecovered();
    // Makes the journal hold exactly `batches`, in order (none: the file is removed). Journals
    // taken over at open are removed once their writes are held here. Throws DatabaseError
    // when the file cannot be written; the journal on disk is then the one saved before.
    void save(const std::vector<const WriteBatch*>& batches);

    const QString& path() const { return path_; }

private:
    struct Adopted {
        QString path;
        FileLock lock;
    };
    void claimOwnFile(const QString& folder, const QString& key);
    void adoptOthers(const QString& folder, const QString& key);
    void recoverFrom(const QString& file);
    void removeAdopted();

    JournalFormat format_;
    QString path_;
    std::optional<FileLock> lock_;  // of this process's journal
    std::vector<Adopted> adopted_;
    std::vector<WriteBatch> recovered_;
    std::string saved_;  // what the file holds now; empty: no file
};

}  // namespace pacelark::db::firestore
