// Cloud documents: a Document message from the wire, its fields read as content the way every
// listen and read does, then as the records the app builds from it.
#include "fuzz_support.h"

#include "models/controller_model.h"
#include "models/schedule_model.h"
#include "services/database/wire/value_codec.h"
#include "services/database/json_content.h"
#include "utils/json_depth.h"

using namespace pacelark;
namespace v1 = google::firestore::v1;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    v1::Document document;
    if (!document.ParseFromArray(data, static_cast<int>(size)))
        return 0;
    const db::Json content = db::firestore::fieldsToContent(document.fields());
    fuzz::require(content.is_object(), "content is an object");
    const std::string text = content.dump(-1, ' ', false, db::Json::error_handler_t::replace);
    fuzz::require(!nestsDeeperThan(text), "content stays within the nesting limit");

    fuzz::decodeOrReject([&] { (void)MTimerController::fromMap(content)->timingState(); });
    fuzz::decodeOrReject([&] { (void)MSchedule::fromMap(content)->toMap(); });

    // Content that may be written back reads back as it was written.
    try {
        db::checkDocumentContent(content);
    } catch (const db::DatabaseError&) {
        return 0;
    }
    google::protobuf::Map<std::string, v1::Value> fields;
    db::firestore::contentToFields(content, fields);
    const auto handler = db::Json::error_handler_t::replace;
    fuzz::require(db::firestore::fieldsToContent(fields).dump(-1, ' ', false, handler) == content.dump(-1, ' ', false, handler),
                  "content survives a round trip");
    return 0;
}
