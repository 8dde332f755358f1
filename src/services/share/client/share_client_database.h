#pragma once

#include "services/database/document_database.h"
#include "services/database/wire/retry_timing.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pacelark::db::share {

// When a controller on the local network that cannot be reached is looked up again, and how its
// client reconnects.
struct ShareClientTiming {
    Duration lookupAfter = std::chrono::seconds(5);  // of no live listen
    BackoffPolicy lookups{std::chrono::seconds(10), 1.5, std::chrono::seconds(60), 0.2};
    // Its share sends a heartbeat every 20 s; a quiet minute means the stream is dead.
    firestore::RetryTiming client{std::chrono::seconds(50),
                                  {std::chrono::milliseconds(500), 1.5, std::chrono::seconds(5), 0.3}};
};

// What a display hears from the follow of a controller found through discovery.
struct ShareClientEvents {
    std::function<void(const std::string&)> onMoved;  // each new address it moved to
    // After each lookup: whether more than one service claimed the controller (the display
    // then stays where it was).
    std::function<void(bool)> onContested;
};

// A controller that shares on the local network, seen as a database: reads and listens go to
// its share through the cloud client over an unencrypted connection; writes are refused at once
// (a share is read-only). A controller that is not there right now (its address answers with
// no such controller, or refuses, or nothing answers) is waited for: its listens stay
// Reconnecting and try again with backoff, for as long as they last. When the listens of a
// controller found through discovery have not been live for a while, it is looked up again
// (with backoff, for as long as they stay so), and they move to its new address without
// repeating an event; when more than one service claims it, they stay where they are. UI
// thread only.
class ShareClientDatabase final : public DocumentDatabase {
public:
    // Every address that answers for the controller now ("host:port"); none when it cannot be
    // found.
    using Resolve = std::function<QCoro::Task<std::vector<std::string>>()>;

    // `resolve` (may be empty: the address is fixed) finds the controller again.
    explicit ShareClientDatabase(std::string hostPort, Resolve resolve = {}, ShareClientEvents events = {},
                             ShareClientTiming timing = ShareClientTiming());
    ~ShareClientDatabase() override;

    std::string address() const;

    QCoro::Task<std::optional<Json>> get(const DocumentPath& path) override;
    QCoro::Task<void> set(const DocumentPath& path, Json content) override;
    QCoro::Task<void> remove(const DocumentPath& path) override;
    QCoro::Task<void> commit(std::vector<DocumentWrite> writes) override;
    ListenRegistration listen(const DocumentPath& path, std::function<void(std::optional<Json>)> onEvent,
                              std::function<void(std::exception_ptr)> onError, ListenStateCallback onState = {}) override;
    QCoro::Task<std::vector<Document>> getAll(const CollectionPath& path) override;
    ListenRegistration listenAll(const CollectionPath& path, std::function<void(std::vector<Document>)> onEvent,
                                 std::function<void(std::exception_ptr)> onError,
                                 ListenStateCallback onState = {}) override;
    QCoro::Task<std::int64_t> count(const CollectionPath& path) override;
    // The controller's clock, heard from its share's answers (each stamped with its read time).
    ListenRegistration watchClockSamples(std::function<void(const ClockSample&)> onSample) override;
    void sampleClock() override;

    class State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace pacelark::db::share
