// Write journals: whatever bytes a journal file holds (an earlier version's format, a crash, a
// damaged disk, another program), read back as the next start reads them. What is read must be
// whole batches of this database's documents, and must survive being written and read again.
#include "fuzz_support.h"

#include "services/database/firestore/write_journal_format.h"

using namespace pacelark;
using db::firestore::JournalFormat;
using db::firestore::WriteBatch;

namespace {

const JournalFormat kFormat{"127.0.0.1:8080 projects/p/databases/(default)", "projects/p/databases/(default)/documents/"};

std::vector<std::string> serialized(const std::vector<WriteBatch>& batches)
{
    std::vector<std::string> out;
    for (const auto& batch : batches) {
        for (const auto& write : batch)
            out.push_back(write.SerializeAsString());
        out.emplace_back();  // the end of a batch
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto contents = db::firestore::decodeJournal(kFormat, fuzz::asText(data, size));
    std::vector<const WriteBatch*> batches;
    for (const auto& batch : contents.batches) {
        fuzz::require(!batch.empty(), "a batch holds a write");
        for (const auto& write : batch) {
            const std::string& name = write.has_update() ? write.update().name() : write.delete_();
            fuzz::require(write.has_update() || write.has_delete_(), "a write updates or deletes");
            fuzz::require(name.starts_with(kFormat.documentsPrefix), "a write is of this database");
        }
        batches.push_back(&batch);
    }
    const auto again = db::firestore::decodeJournal(kFormat, db::firestore::encodeJournal(kFormat, batches));
    fuzz::require(!again.damaged, "a journal written is read without damage");
    fuzz::require(serialized(again.batches) == serialized(contents.batches), "a journal reads back what was written");
    return 0;
}
