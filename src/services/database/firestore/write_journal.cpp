#include "services/database/firestore/write_journal.h"

#include "services/database/database_error.h"
#include "utils/durable_file.h"
#include "utils/move_aside.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace pacelark::db::firestore {
namespace {

// Unsent edits of timers and schedules take kilobytes; a journal is read whole at start.
constexpr std::size_t kMaxJournalSize = 256 * 1024 * 1024;
// Journals one database may have at once: one per running process of the user.
constexpr int kSlots = 8;

// Runs a step of the durable file store, its failure reported as the database's.
template <typename Step>
auto onDisk(Step step)
{
    try {
        return step();
    } catch (const std::system_error& error) {
        throw DatabaseError(codeForSystemError(error.code().value()), std::string("write journal: ") + error.what());
    }
}

// The journal's lock, or nothing when another process holds it.
std::optional<FileLock> tryLock(const QString& journal)
{
    return onDisk([&] { return FileLock::tryLock((journal + ".lock").toStdString()); });
}

// A file name for the database: readable, yet telling apart servers and projects.
QString journalKey(const FirestoreEndpoint& endpoint)
{
    QString readable;
    for (const QChar c : QString::fromStdString(endpoint.projectId)) {
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == '-')
            readable += c;
    }
    const QByteArray identity = QByteArray::fromStdString(endpoint.target + "\n" + endpoint.databaseName());
    const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(16);
    return readable.left(40) + "-" + QString::fromLatin1(hash);
}

}  // namespace

WriteJournal::WriteJournal(const QString& folder, const FirestoreEndpoint& endpoint)
    : format_{endpoint.target + " " + endpoint.databaseName(), endpoint.documentsRoot() + "/"}
{
    if (!QDir().mkpath(folder))
        throw DatabaseError(ErrorCode::PermissionDenied, "cannot create the folder " + folder.toStdString());
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString key = journalKey(endpoint);
    claimOwnFile(folder, key);
    recoverFrom(path_);
    adoptOthers(folder, key);
}

WriteJournal::~WriteJournal() = default;

void WriteJournal::claimOwnFile(const QString& folder, const QString& key)
{
    for (int slot = 0; slot < kSlots; ++slot) {
        const QString path = folder + "/" + key + (slot == 0 ? QString() : "-" + QString::number(slot)) + ".journal";
        if (auto lock = tryLock(path)) {
            lock_ = std::move(lock);
            path_ = path;
            return;
        }
    }
    throw DatabaseError(ErrorCode::ResourceExhausted, "every write journal of the database is in use");
}

void WriteJournal::adoptOthers(const QString& folder, const QString& key)
{
    const QStringList names = QDir(folder).entryList({key + "*.journal"}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString path = folder + "/" + name;
        if (path == path_)
            continue;
        auto lock = tryLock(path);
        if (!lock)
            continue;  // its process is still running and sends its writes itself
        adopted_.push_back({path, std::move(*lock)});
        recoverFrom(path);
    }
}

void WriteJournal::recoverFrom(const QString& file)
{
    const auto bytes = onDisk([&] { return readFileIfPresent(file.toStdString(), kMaxJournalSize); });
    if (!bytes)
        return;
    JournalContents contents = decodeJournal(format_, *bytes);
    for (auto& batch : contents.batches)
        recovered_.push_back(std::move(batch));
    if (contents.damaged) {
        try {
            moveAside(file);
        } catch (const std::exception& error) {
            // Left in place, the file would be overwritten by the next save.
            throw DatabaseError(ErrorCode::DataLoss, "the write journal is damaged and " + std::string(error.what()));
        }
    } else if (file == path_) {
        saved_ = *bytes;
    }
}

std::vector<WriteBatch> WriteJournal::takeRecovered()
{
    return std::exchange(recovered_, {});
}

void WriteJournal::save(const std::vector<const WriteBatch*>& batches)
{
    // A journal of an earlier format is rewritten in this one at the first save.
    const std::string bytes = batches.empty() ? std::string() : encodeJournal(format_, batches);
    if (bytes != saved_ || !adopted_.empty()) {
        if (bytes.empty()) {
            onDisk([&] { removeFileDurably(path_.toStdString()); });
        } else {
            onDisk([&] { replaceFileDurably(path_.toStdString(), bytes); });
        }
        saved_ = bytes;
    }
    removeAdopted();
}

void WriteJournal::removeAdopted()
{
    for (const auto& adopted : adopted_) {
        try {
            removeFileDurably(adopted.path.toStdString());
        } catch (const std::system_error&) {
            // Its writes are held here now; one left behind is taken over again at a later start.
        }
    }
    adopted_.clear();  // and their locks let go
}

}  // namespace pacelark::db::firestore
