/*
 * Puts a fresh SQLite file behind a share server on loopback and connects clients to it. Port 0
 * lets the system pick a free port, so the address is asked of the running server. The server
 * works on the owner's database, so the owner is built first and destroyed last.
 */
#include "share_fixture.h"

#include "services/database/firestore/firestore_database.h"
#include "services/share/client/share_endpoint.h"
#include "services/database/sqlite/sqlite_database.h"
#include "support/temp_dirs.h"

namespace pacelark::testing {

SharedController::SharedController(db::share::ShareLimits limits)
    : owner(std::make_unique<db::SqliteDatabase>(freshTempDir() + "/documents.sqlite3")),
      server(std::make_unique<db::share::ShareServer>(*owner, kSharedId,
                                                      std::vector<QHostAddress>{QHostAddress(QHostAddress::LocalHost)},
                                                      0, limits))
{
}

SharedController::~SharedController() = default;

std::string SharedController::hostPort() const
{
    return "127.0.0.1:" + std::to_string(server->port());
}

std::unique_ptr<db::DocumentDatabase> SharedController::connect() const
{
    auto endpoint = db::share::sharedControllerEndpoint(hostPort());
    // Keeps the wait between reconnects to 200 ms at most, so tests are not held up by it.
    endpoint.maxChannelReconnectDelay = std::chrono::milliseconds(200);
    return std::make_unique<db::firestore::FirestoreDatabase>(endpoint);
}

}  // namespace pacelark::testing
