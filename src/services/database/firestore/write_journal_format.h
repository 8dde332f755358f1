#pragma once

#include <google/firestore/v1/write.pb.h>

#include <string>
#include <string_view>
#include <vector>

namespace pacelark::db::firestore {

namespace v1 = google::firestore::v1;

// Writes that reach the server in one commit: all of them, or none.
using WriteBatch = std::vector<v1::Write>;

// The bytes of a write journal: a header naming the format and the database, then one record
// per batch (a little-endian 32-bit length, the first 8 bytes of the payload's SHA-256, the
// payload). Format 2, written now, has a v1::CommitRequest holding the batch's writes as its
// payload; format 1, which earlier versions wrote, a single v1::Write (a batch of one).
//
// `identity` names the database ("<target> <database name>"); only journals of that database,
// and only writes to documents under `documentsPrefix`, are read back.
struct JournalFormat {
    std::string identity;
    std::string documentsPrefix;
};

// What could be read from a journal, and whether anything could not.
struct JournalContents {
    std::vector<WriteBatch> batches;
    bool damaged = false;
};

// The journal holding `batches`, in order, in format 2.
std::string encodeJournal(const JournalFormat& format, const std::vector<const WriteBatch*>& batches);
// Every readable batch of a journal of either format. A record that cannot be read (a bad
// checksum, a payload that does not parse, an empty batch, a write that is neither an update
// nor a delete or is not under the documents prefix) is skipped whole, so a batch is never
// replayed in part; the records after it are still read while their lengths can be trusted.
// Bytes of another format or database yield nothing. Any input is safe.
JournalContents decodeJournal(const JournalFormat& format, std::string_view bytes);

}  // namespace pacelark::db::firestore
