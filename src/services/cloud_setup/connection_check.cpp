#include "services/cloud_setup/connection_check.h"

#include "services/cloud_setup/cloud_config_text.h"
#include "services/database/firestore/deferred.h"
#include "services/database/firestore/firestore_database.h"
#include "services/database/open_database.h"

#include <QTimer>

#include <memory>

namespace pacelark::db {
namespace {

// A document that may or may not exist: only whether it can be read matters.
constexpr const char* kProbePath = "controllers/000000";

constexpr const char* kUnreachable =
    "The cloud database could not be reached. Check the internet connection and try again.";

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
    firestore::Deferred<ConnectionCheck>& result() { return state_->result; }

private:
    struct State {
        firestore::Deferred<ConnectionCheck> result;
        bool settled = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Keeps the database open until its read has ended (at its deadline at the latest), even when
// the timeout settled first.
QCoro::Task<void> probe(std::shared_ptr<DocumentDatabase> database, std::string projectId, Outcome outcome)
{
    const auto path = DocumentPath::parse(kProbePath);
    try {
        co_await database->get(*path);
        outcome.settle({true, "Connected to project “" + projectId + "”."});
    } catch (const DatabaseError& error) {
        outcome.settle({false, describeConnectionFailure(error.code(), error.what(), projectId)});
    } catch (const std::exception&) {
        outcome.settle({false, describeConnectionFailure(ErrorCode::Unknown, {}, projectId)});
    }
}

}  // namespace

std::string describeConnectionFailure(ErrorCode code, const std::string& serverMessage, const std::string& projectId)
{
    const std::string project = "project “" + projectId + "”";
    switch (code) {
    case ErrorCode::Unavailable:
    case ErrorCode::DeadlineExceeded:
        return kUnreachable;
    case ErrorCode::PermissionDenied:
        if (mentions(serverMessage, "has not been used") || mentions(serverMessage, "is disabled"))
            return "The Cloud Firestore API is turned off in " + project
                   + ". Turn it on in the project's console, then try again.";
        return "Permission denied: " + project
               + " does not let the app read timers. Publish the app's security rules (see the cloud set-up "
                 "guide), then try again.";
    case ErrorCode::NotFound:
        return "There is no Cloud Firestore database in " + project
               + ". Create the database in the project's console, then try again.";
    case ErrorCode::FailedPrecondition:
        if (mentions(serverMessage, "Datastore Mode") || mentions(serverMessage, "Datastore mode"))
            return "The database of " + project + " is in Datastore mode; the app needs one in Native mode.";
        break;
    default:
        break;
    }
    return "The cloud database of " + project + " answered with an error (" + std::string(errorCodeName(code))
           + "). Check the configuration and try again.";
}

QCoro::Task<ConnectionCheck> checkCloudConnection(CloudOptions options, std::optional<std::string> emulatorHost,
                                                  std::chrono::milliseconds timeout)
{
    std::shared_ptr<DocumentDatabase> database;
    try {
        checkCloudOptions(options);
        auto endpoint = cloudEndpoint(options, emulatorHost);
        if (!endpoint)
            co_return ConnectionCheck{false, kUnreachable};
        // The read gives up when the check does, so nothing of the check outlives its answer
        // by more than a moment. No journal and no network watch: it writes nothing and retries
        // nothing.
        endpoint->callDeadline = timeout;
        database = std::make_shared<firestore::FirestoreDatabase>(*endpoint);
    } catch (const CloudConfigError& error) {
        co_return ConnectionCheck{false, error.what()};
    } catch (const std::exception&) {
        co_return ConnectionCheck{false, kUnreachable};
    }
    Outcome outcome;
    // The read's deadline normally answers; this only stands in should the read not end.
    QTimer::singleShot(timeout + kDeadlineGrace, [outcome]() mutable { outcome.settle({false, kUnreachable}); });
    probe(database, options.projectId, outcome);
    database.reset();
    auto& result = outcome.result();
    co_return co_await result;
}

}  // namespace pacelark::db
