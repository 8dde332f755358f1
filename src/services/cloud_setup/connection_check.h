#pragma once

#include "services/cloud_setup/cloud_config_problem.h"
#include "services/database/database_error.h"
#include "services/database/open_database.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <string>

namespace pacelark::cloud_setup {

// The outcome of trying a cloud connection: whether the app can use it, or why not.
struct ConnectionCheck {
    enum class Result {
        connected,
        badConfiguration,  // `problem` says what is wrong with the options
        unreachable,       // no answer: the network, or no server there
        apiTurnedOff,      // the project's Cloud Firestore API is off
        permissionDenied,  // the security rules do not let the app read timers
        noDatabase,        // the project has no Cloud Firestore database
        datastoreMode,     // the project's database is in Datastore mode
        otherError,        // the server answered with `code`
    };
    Result result = Result::unreachable;
    std::string projectId;
    db::ErrorCode code = db::ErrorCode::Unknown;
    std::optional<CloudConfigProblem> problem;

    bool ok() const { return result == Result::connected; }
};

// Tries the options with a real read of one controller document, as the app's first read would
// be, and says whether the app can use them. An emulator address (the development override) is
// tried instead of the project's server. The read gives up after `timeout` and then counts as
// unreachable; once the answer is there, the check holds no connection. Never throws.
QCoro::Task<ConnectionCheck> checkCloudConnection(db::CloudOptions options, std::optional<std::string> emulatorHost,
                                                  std::chrono::milliseconds timeout = std::chrono::seconds(15));

// Why a read failed, from its code and the server's message: unreachable, permission denied, no
// database in the project, …
ConnectionCheck::Result connectionFailureOf(db::ErrorCode code, const std::string& serverMessage);

}  // namespace pacelark::cloud_setup
