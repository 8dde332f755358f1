/*
 * Turns batches of writes into the bytes of a journal and back, without touching a file itself.
 * Encoding puts the header first, then one framed record per batch. Decoding matches the header,
 * walks the records by their lengths and hands back only batches whose checksum, parse and
 * document names all hold. A bad record marks the contents damaged, yet the walk goes on while the
 * next record can still be located.
 */
#include "services/database/firestore/write_journal_format.h"

#include <google/firestore/v1/firestore.pb.h>

#include <QCryptographicHash>

#include <cstdint>
#include <optional>

namespace pacelark::db::firestore {
namespace {

constexpr std::string_view kMagicV1 = "pacelark write journal 1\n";
constexpr std::string_view kMagicV2 = "pacelark write journal 2\n";
constexpr std::size_t kChecksumSize = 8;
// Checked while decoding, before a payload is parsed; it also keeps the payload size well inside
// the int that ParseFromArray takes.
constexpr std::uint32_t kMaxRecordSize = 16 * 1024 * 1024;

std::string checksum(std::string_view payload)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(payload.data(), static_cast<qsizetype>(payload.size())), QCryptographicHash::Sha256);
    return std::string(digest.constData(), kChecksumSize);
}

void appendLength(std::string& out, std::uint32_t length)
{
    // Lowest byte first whatever the machine's own order: 300 (0x12C) is written as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((length >> shift) & 0xFF));
}

std::uint32_t readLength(std::string_view bytes)
{
    std::uint32_t length = 0;
    // Starts from the highest byte, so 2C 01 00 00 gives 0, 0, 1 and then 0x12C, or 300. The
    // unsigned cast keeps bytes from 0x80 up from being sign-extended over the rest.
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
    return length;
}

std::string header(std::string_view magic, const JournalFormat& format)
{
    // The closing newline keeps an identity that is only the beginning of a longer one from
    // matching its journal.
    return std::string(magic) + format.identity + "\n";
}

bool isOurs(const v1::Write& write, std::string_view documentsPrefix)
{
    if (write.has_update())
        return write.update().name().starts_with(documentsPrefix);
    return write.has_delete_() && write.delete_().starts_with(documentsPrefix);
}

// The batch a record's payload holds in the given format, if it can be replayed whole.
std::optional<WriteBatch> readBatch(std::string_view payload, bool batched, std::string_view documentsPrefix)
{
    WriteBatch batch;
    const auto size = static_cast<int>(payload.size());
    if (batched) {
        v1::CommitRequest request;
        if (!request.ParseFromArray(payload.data(), size))
            return std::nullopt;
        batch.assign(std::make_move_iterator(request.mutable_writes()->begin()),
                     std::make_move_iterator(request.mutable_writes()->end()));
    } else {
        v1::Write write;
        if (!write.ParseFromArray(payload.data(), size))
            return std::nullopt;
        batch.push_back(std::move(write));
    }
    // A payload of zero bytes parses as a valid request without writes, so a successful parse
    // alone is not enough.
    if (batch.empty())
        return std::nullopt;
    for (const auto& write : batch) {
        if (!isOurs(write, documentsPrefix))
            return std::nullopt;
    }
    return batch;
}

}  // namespace

std::string encodeJournal(const JournalFormat& format, const std::vector<const WriteBatch*>& batches)
{
    std::string bytes = header(kMagicV2, format);
    for (const WriteBatch* batch : batches) {
        v1::CommitRequest request;
        for (const auto& write : *batch)
            *request.add_writes() = write;
        std::string payload;
        request.SerializeToString(&payload);
        appendLength(bytes, static_cast<std::uint32_t>(payload.size()));
        bytes += checksum(payload);
        bytes += payload;
    }
    return bytes;
}

JournalContents decodeJournal(const JournalFormat& format, std::string_view bytes)
{
    JournalContents contents;
    bool batched = true;
    std::string expected = header(kMagicV2, format);
    if (!bytes.starts_with(expected)) {
        batched = false;
        expected = header(kMagicV1, format);
    }
    if (!bytes.starts_with(expected)) {
        // Zero bytes match neither header and end here too.
        contents.damaged = true;  // another format, version or database: nothing is ours
        return contents;
    }
    std::size_t at = expected.size();
    while (at < bytes.size()) {
        // A record needs at least 12 bytes before its payload. Past this check, start cannot
        // exceed the size, so the subtraction below cannot wrap.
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
        std::optional<WriteBatch> batch;
        if (bytes.substr(at + 4, kChecksumSize) == checksum(payload))
            batch = readBatch(payload, batched, format.documentsPrefix);
        if (batch)
            contents.batches.push_back(std::move(*batch));
        else
            contents.damaged = true;
        // A record that failed is stepped over as well. Each round moves at least 12 bytes on, so
        // the loop ends.
        at = start + length;
    }
    return contents;
}

}  // namespace pacelark::db::firestore
