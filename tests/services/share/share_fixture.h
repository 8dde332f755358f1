#pragma once

#include "services/database/document_database.h"
#include "services/share/server/share_limits.h"
#include "services/share/server/share_server.h"

#include <memory>
#include <string>

namespace pacelark::testing {

// The id of the controller that the test shares.
inline constexpr const char* kSharedId = "abc123";

// A controller's embedded database, shared on loopback: `owner` holds the documents (the
// controller writes there), `server` serves them.
struct SharedController {
    explicit SharedController(db::share::ShareLimits limits = {});
    ~SharedController();

    // "127.0.0.1:<port>"
    std::string hostPort() const;
    // Our cloud client, connected to the share as a display would be.
    std::unique_ptr<db::DocumentDatabase> connect() const;

    std::unique_ptr<db::DocumentDatabase> owner;
    std::unique_ptr<db::share::ShareServer> server;
};

}  // namespace pacelark::testing
