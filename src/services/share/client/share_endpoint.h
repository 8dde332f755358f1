#pragma once

#include "services/database/firestore/firestore_endpoint.h"

#include <string>

namespace pacelark::db::share {

// How a display reaches a controller that shares on the local network at "host:port": the
// cloud client's own protocol over a connection without TLS (the local link is not encrypted),
// keeping no more from it than a controller sends.
firestore::FirestoreEndpoint sharedControllerEndpoint(const std::string& hostPort);

}  // namespace pacelark::db::share
