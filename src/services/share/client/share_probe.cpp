/*
 * Builds a client for one share up front, then turns the outcome of a single document read into a
 * yes or no.
 */
#include "services/share/client/share_probe.h"

#include "services/database/firestore/rpc_client.h"
#include "services/share/client/share_endpoint.h"

namespace pacelark::db::share {

ShareProbe::ShareProbe(const std::string& hostPort, const std::string& controllerId, std::chrono::milliseconds deadline)
{
    auto endpoint = sharedControllerEndpoint(hostPort);
    // Set before the client is built from this endpoint, so its calls use the probe's deadline.
    endpoint.callDeadline = deadline;
    client_ = std::make_unique<firestore::RpcClient>(endpoint);
    document_ = endpoint.documentsRoot() + "/controllers/" + controllerId;
}

ShareProbe::~ShareProbe() = default;

void ShareProbe::check(std::function<void(bool)> done)
{
    client_->getDocument(document_, [done = std::move(done)](std::optional<DatabaseError> error, auto) {
        // NotFound, for example, leaves this false and reports true: something at the address
        // replied.
        const bool silent = error && (error->code() == ErrorCode::Unavailable || error->code() == ErrorCode::DeadlineExceeded);
        done(!silent);
    });
}

}  // namespace pacelark::db::share
