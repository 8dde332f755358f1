#include "services/cloud_setup/connection_check.h"

#include "services/cloud_setup/cloud_config_text.h"
#include "services/database/firestore/deferred.h"
#include "services/database/firestore/firestore_database.h"
#include "services/database/open_database.h"

#include <QTimer>

#include <memory>

namespace pacelark::cloud_setup {
namespace {

// A document that may or may not exist: only whether it can be read matters.
constexpr const char* kProbePath = "controllers/000000";


// How long after the read's deadline the check answers by itself.
constexpr auto kDeadlineGrace = std::chrono::seconds(2);

bool mentions(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Settles once, with whichever comes first: the read or the timeout.
class Outcome {
public:
    void settle(ConnectionCheck check)
    {
        if (std::exchange(state_->settled, true))
            return;
        state_->result.resolve(std::move(check));
    }
    db::firestore::Deferred<ConnectionCheck>& result() { return state_->result; }

private:
    struct State {
        db::firestore::Deferred<ConnectionCheck> result;
        bool settled = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Keeps the database open until its read has ended (at its deadline at the latest), even when
// the timeout settled first.
QCoro::Task<void> probe(std::shared_ptr<db::DocumentDatabase> database, std::string projectId, Outcome outcome)
{
    const auto path = db::DocumentPath::parse(kProbePath);
    try {
        co_await database->get(*path);
        outcome.settle({.result = ConnectionCheck::Result::connected, .projectId = projectId});
    } catch (const db::DatabaseError& error) {
        outcome.settle({.result = connectionFailureOf(error.code(), error.what()), .projectId = projectId, .code = error.code()});
    } catch (const std::exception&) {
        outcome.settle({.result = ConnectionCheck::Result::otherError, .projectId = projectId});
    }
}

}  // namespace

ConnectionCheck::Result connectionFailureOf(db::ErrorCode code, const std::string& serverMessage)
{
    using Result = ConnectionCheck::Result;
    switch (code) {
    case db::ErrorCode::Unavailable:
    case db::ErrorCode::DeadlineExceeded:
        return Result::unreachable;
    case db::ErrorCode::PermissionDenied:
        if (mentions(serverMessage, "has not been used") || mentions(serverMessage, "is disabled"))
            return Result::apiTurnedOff;
        return Result::permissionDenied;
    case db::ErrorCode::NotFound:
        return Result::noDatabase;
    case db::ErrorCode::FailedPrecondition:
        if (mentions(serverMessage, "Datastore Mode") || mentions(serverMessage, "Datastore mode"))
            return Result::datastoreMode;
        break;
    default:
        break;
    }
    return Result::otherError;
}

QCoro::Task<ConnectionCheck> checkCloudConnection(db::CloudOptions options, std::optional<std::string> emulatorHost,
                                                  std::chrono::milliseconds timeout)
{
    std::shared_ptr<db::DocumentDatabase> database;
    try {
        checkCloudOptions(options);
        auto endpoint = db::cloudEndpoint(options, emulatorHost);
        if (!endpoint)
            co_return ConnectionCheck{.projectId = options.projectId};
        // The read gives up when the check does, so nothing of the check outlives its answer
        // by more than a moment. No journal and no network watch: it writes nothing and retries
        // nothing.
        endpoint->callDeadline = timeout;
        database = std::make_shared<db::firestore::FirestoreDatabase>(*endpoint);
    } catch (const CloudConfigError& error) {
        co_return ConnectionCheck{.result = ConnectionCheck::Result::badConfiguration, .problem = error.problem()};
    } catch (const std::exception&) {
        co_return ConnectionCheck{.projectId = options.projectId};
    }
    Outcome outcome;
    // The read's deadline normally answers; this only stands in should the read not end.
    const std::string projectId = options.projectId;
    QTimer::singleShot(timeout + kDeadlineGrace, [outcome, projectId]() mutable { outcome.settle({.projectId = projectId}); });
    probe(database, options.projectId, outcome);
    database.reset();
    auto& result = outcome.result();
    co_return co_await result;
}

}  // namespace pacelark::cloud_setup
