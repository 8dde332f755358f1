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

constexpr const char* kMagic = "pacelark write journal 1\n";
constexpr std::size_t kChecksumSize = 8;
constexpr std::uint32_t kMaxRecordSize = 16 * 1024 * 1024;
// Unsent edits of timers and schedules take kilobytes; a journal is read whole at start.
constexpr std::size_t kMaxJournalSize = 256 * 1024 * 1024;
// Journals one database may have at once: one per running process of the user.
constexpr int kSlots = 8;

std::string checksum(std::string_view payload)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(payload.data(), static_cast<qsizetype>(payload.size())), QCryptographicHash::Sha256);
    return std::string(digest.constData(), kChecksumSize);
}

void appendLength(std::string& out, std::uint32_t length)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((length >> shift) & 0xFF));
}

std::uint32_t readLength(std::string_view bytes)
{
    std::uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
    return length;
}

std::string documentOf(const v1::Write& write)
{
    return write.has_update() ? write.update().name() : write.delete_();
}

// What could be read from a journal, and whether anything could not.
struct Contents {
    std::vector<v1::Write> writes;
    bool damaged = false;
};

Contents parse(std::string_view bytes, std::string_view header, std::string_view documentsPrefix)
{
    Contents contents;
    if (bytes.substr(0, header.size()) != header) {
        contents.damaged = true;  // another format, version or database: nothing is ours
        return contents;
    }
    std::size_t at = header.size();
    while (at < bytes.size()) {
        if (bytes.size() - at < 4 + kChecksumSize) {
            contents.damaged = true;
            break;
        }
        const std::uint32_t length = readLength(bytes.substr(at, 4));
        const std::size_t start = at + 4 + kChecksumSize;
        if (length > kMaxRecordSize || length > bytes.size() - start) {
            contents.damaged = true;  // the records after this one cannot be found
            break;
        }
        const std::string_view payload = bytes.substr(start, length);
        v1::Write write;
        const bool readable = bytes.substr(at + 4, kChecksumSize) == checksum(payload)
            && write.ParseFromArray(payload.data(), static_cast<int>(payload.size()))
            && (write.has_update() || write.has_delete_())
            && documentOf(write).starts_with(documentsPrefix);
        if (readable)
            contents.writes.push_back(std::move(write));
        else
            contents.damaged = true;
        at = start + length;
    }
    return contents;
}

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
    : header_(std::string(kMagic) + endpoint.target + " " + endpoint.databaseName() + "\n"),
      documentsPrefix_(endpoint.documentsRoot() + "/")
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
    Contents contents = parse(*bytes, header_, documentsPrefix_);
    for (auto& write : contents.writes)
        recovered_.push_back(std::move(write));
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

std::vector<v1::Write> WriteJournal::takeRecovered()
{
    return std::exchange(recovered_, {});
}

void WriteJournal::save(const std::vector<const v1::Write*>& writes)
{
    std::string bytes;
    if (!writes.empty()) {
        bytes = header_;
        for (const v1::Write* write : writes) {
            std::string payload;
            write->SerializeToString(&payload);
            appendLength(bytes, static_cast<std::uint32_t>(payload.size()));
            bytes += checksum(payload);
            bytes += payload;
        }
    }
    if (bytes != saved_ || !adopted_.empty()) {
        if (bytes.empty()) {
            onDisk([&] { removeFileDurably(path_.toStdString()); });
        } else {
            onDisk([&] { replaceFileDurably(path_.toStdString(), bytes); });
        }
        saved_ = std::move(bytes);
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
