#pragma once

#include "services/database/database_error.h"
#include "services/database/open_database.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <string>

namespace pacelark::db {

// The outcome of trying a cloud connection, in words for the user.
struct ConnectionCheck {
    bool ok = false;
    std::string message;
};

// Tries the options with a real read of one controller document, as the app's first read would
// be, and says in plain words whether the app can use them. An emulator address (the
// development override) is tried instead of the project's server. The read gives up after
// `timeout` and then counts as unreachable; once the answer is there, the check holds no
// connection. Never throws.
QCoro::Task<ConnectionCheck> checkCloudConnection(CloudOptions options, std::optional<std::string> emulatorHost,
                                                  std::chrono::milliseconds timeout = std::chrono::seconds(15));

// Why a read failed, for the user: unreachable, permission denied, no database in the project.
std::string describeConnectionFailure(ErrorCode code, const std::string& serverMessage, const std::string& projectId);

}  // namespace pacelark::db
