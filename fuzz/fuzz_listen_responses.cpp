// Listen streams: a sequence of ListenResponse messages applied to one target's watch state,
// with the stream reopened now and then, and every snapshot read as content.
//
// Input: records of a 2-byte little-endian length and that many bytes of a ListenResponse; a
// record of length 0 reopens the stream. Bytes that do not parse as a message are skipped.
#include "fuzz_support.h"

#include "services/database/wire/value_codec.h"
#include "services/database/firestore/watch_target_state.h"

using namespace pacelark;
using db::firestore::WatchTargetState;
namespace v1 = google::firestore::v1;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WatchTargetState state(1);
    state.beginStream();
    std::size_t at = 0;
    while (size - at >= 2) {
        const std::size_t length = data[at] | (static_cast<std::size_t>(data[at + 1]) << 8);
        at += 2;
        if (length == 0) {
            state.beginStream();
            continue;
        }
        if (length > size - at)
            break;
        v1::ListenResponse response;
        const bool parsed = response.ParseFromArray(data + at, static_cast<int>(length));
        at += length;
        if (!parsed)
            continue;
        switch (state.apply(response)) {
        case WatchTargetState::Step::None:
            break;
        case WatchTargetState::Step::Snapshot:
            for (const auto& [name, document] : state.documents()) {
                fuzz::require(name == document.name(), "a snapshot's documents are kept by their own name");
                fuzz::require(db::firestore::fieldsToContent(document.fields()).is_object(), "content is an object");
            }
            break;
        case WatchTargetState::Step::Relisten:
            fuzz::require(state.resumeToken().empty(), "a relisten starts without a token");
            state.beginStream();
            break;
        case WatchTargetState::Step::Retry:
            fuzz::require(state.resumeToken().empty() && state.error().has_value(), "a retry says why");
            state.beginStream();
            break;
        case WatchTargetState::Step::Failed:
            fuzz::require(state.error().has_value(), "a failure says why");
            return 0;
        }
    }
    return 0;
}
