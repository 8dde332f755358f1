#include "services/database/share/peer_endpoint.h"

#include "services/database/share/shared_scope.h"

namespace pacelark::db::share {

firestore::FirestoreEndpoint sharedControllerEndpoint(const std::string& hostPort)
{
    firestore::FirestoreEndpoint endpoint;
    endpoint.target = hostPort;
    endpoint.secure = false;
    endpoint.projectId = kSharedProjectId;
    // A controller on the local network is back within seconds of a restart.
    endpoint.maxChannelReconnectDelay = std::chrono::seconds(2);
    return endpoint;
}

}  // namespace pacelark::db::share
