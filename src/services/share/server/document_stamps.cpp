#include "services/share/server/document_stamps.h"

#include "services/database/wire/value_codec.h"

#include <functional>

namespace pacelark::db::share {

std::uint64_t contentDigest(const Json& content)
{
    return std::hash<std::string>{}(content.dump());
}

google::protobuf::Timestamp toTimestamp(Instant instant)
{
    const auto micros = instant.time_since_epoch().count();
    google::protobuf::Timestamp timestamp;
    timestamp.set_seconds(micros / 1'000'000);
    timestamp.set_nanos(static_cast<int>(micros % 1'000'000) * 1000);
    return timestamp;
}

Instant DocumentStamps::tick()
{
    last_ = std::max(clock::now(), last_ + std::chrono::microseconds(1));
    return last_;
}

google::protobuf::Timestamp DocumentStamps::now()
{
    return toTimestamp(tick());
}

v1::Document DocumentStamps::stamp(const std::string& name, const Json& content)
{
    const std::uint64_t digest = contentDigest(content);
    auto it = seen_.find(name);
    if (it == seen_.end()) {
        const Instant created = tick();
        it = seen_.emplace(name, Seen{digest, created, created}).first;
    } else if (it->second.digest != digest) {
        it->second = {digest, it->second.created, tick()};
    }
    v1::Document document;
    document.set_name(name);
    firestore::contentToFields(content, *document.mutable_fields());
    *document.mutable_create_time() = toTimestamp(it->second.created);
    *document.mutable_update_time() = toTimestamp(it->second.updated);
    return document;
}

}  // namespace pacelark::db::share
