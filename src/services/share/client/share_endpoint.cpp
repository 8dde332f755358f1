#include "services/share/client/share_endpoint.h"

#include "services/share/server/shared_scope.h"

namespace pacelark::db::share {

firestore::FirestoreEndpoint sharedControllerEndpoint(const std::string& hostPort)
{
    firestore::FirestoreEndpoint endpoint;
    endpoint.target = hostPort;
    endpoint.secure = false;
    endpoint.projectId = kSharedProjectId;
    // A controller on the local network is back within seconds of a restart.
    endpoint.maxChannelReconnectDelay = std::chrono::seconds(2);
    // Whatever answers at that address is not trusted with the display's memory: a controller
    // sends one document (at most 1 MiB) per message and has a few dozen schedules.
    endpoint.maxReceiveMessageBytes = 2 * 1024 * 1024;
    endpoint.maxKeptDocuments = 1000;
    endpoint.maxKeptBytes = 16 * 1024 * 1024;
    return endpoint;
}

}  // namespace pacelark::db::share
