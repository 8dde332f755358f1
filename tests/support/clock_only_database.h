#pragma once

#include "services/database/document_database.h"
#include "utils/clock.h"

#include <functional>

namespace pacelark::testing {

// A database that answers nothing but questions about its clock, when the test says so.
class ClockOnlyDatabase final : public db::DocumentDatabase {
public:
    QCoro::Task<std::optional<db::Json>> get(const db::DocumentPath&) override { co_return std::nullopt; }
    QCoro::Task<void> set(const db::DocumentPath&, db::Json) override { co_return; }
    QCoro::Task<void> remove(const db::DocumentPath&) override { co_return; }
    QCoro::Task<void> commit(std::vector<db::DocumentWrite>) override { co_return; }
    db::ListenRegistration listen(const db::DocumentPath&, std::function<void(std::optional<db::Json>)>,
                                  std::function<void(std::exception_ptr)>, db::ListenStateCallback) override
    {
        return {};
    }
    QCoro::Task<std::vector<db::Document>> getAll(const db::CollectionPath&) override { co_return {}; }
    db::ListenRegistration listenAll(const db::CollectionPath&, std::function<void(std::vector<db::Document>)>,
                                     std::function<void(std::exception_ptr)>, db::ListenStateCallback) override
    {
        return {};
    }
    QCoro::Task<std::int64_t> count(const db::CollectionPath&) override { co_return 0; }

    db::ListenRegistration watchClockSamples(std::function<void(const ClockSample&)> onSample) override
    {
        onSample_ = std::move(onSample);
        return db::ListenRegistration([this] { onSample_ = nullptr; });
    }
    void sampleClock() override { ++asked; }

    // An answer from a server whose clock is `behind` the local one, after a round trip of
    // `roundTrip` ending now.
    void answer(Duration behind, Duration roundTrip = std::chrono::milliseconds(10))
    {
        const Instant received = clock::localNow();
        const Instant sent = received - roundTrip;
        onSample_(ClockSample{sent, sent + roundTrip / 2 - behind, received});
    }

    int asked = 0;

private:
    std::function<void(const ClockSample&)> onSample_;
};

}  // namespace pacelark::testing
