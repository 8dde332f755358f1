/*
 * Builds the endpoint for the production service or for an emulator, and derives resource names
 * from its project id. Both factories check their input and throw before an endpoint is made.
 */
#include "services/database/firestore/firestore_endpoint.h"

#include "services/database/database_error.h"
#include "services/database/document_path.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace pacelark::db::firestore {
namespace {

// The id becomes one segment of each resource name, so a "/" in it would add a segment and change
// what the name refers to.
void checkProjectId(const std::string& projectId)
{
    if (!isValidPathSegment(projectId))
        throw DatabaseError(ErrorCode::InvalidArgument, "the cloud project id is not usable in a resource name");
}

// The whole text must be a number: "80x" stops at the x and is refused. So are "0", "65536" and
// values too large for an int.
bool isValidPort(std::string_view text)
{
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    return error == std::errc() && end == text.data() + text.size() && port > 0 && port <= 65535;
}

// Brackets around an IPv6 address are removed before the check, so "[::1]" is tested as "::1".
// "[]" is too short for that and fails on its bracket.
bool isValidHost(std::string_view host)
{
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '_';
    });
}

}  // namespace

std::string FirestoreEndpoint::databaseName() const
{
    return "projects/" + projectId + "/databases/(default)";
}

std::string FirestoreEndpoint::documentsRoot() const
{
    return databaseName() + "/documents";
}

FirestoreEndpoint FirestoreEndpoint::production(std::string projectId, std::string appId)
{
    checkProjectId(projectId);
    FirestoreEndpoint endpoint;
    endpoint.target = "firestore.googleapis.com:443";
    endpoint.projectId = std::move(projectId);
    endpoint.appId = std::move(appId);
    return endpoint;
}

FirestoreEndpoint FirestoreEndpoint::emulatorAt(std::string_view hostPort, std::string projectId)
{
    checkProjectId(projectId);
    // Splits at the last colon because an IPv6 host has colons of its own: "[::1]:8080" gives
    // "[::1]" and "8080".
    const auto colon = hostPort.rfind(':');
    if (colon == std::string_view::npos || !isValidHost(hostPort.substr(0, colon))
        || !isValidPort(hostPort.substr(colon + 1)))
        throw DatabaseError(ErrorCode::InvalidArgument, "the emulator address is not of the form host:port");
    FirestoreEndpoint endpoint;
    endpoint.target = std::string(hostPort);
    endpoint.secure = false;
    endpoint.emulator = true;
    endpoint.projectId = std::move(projectId);
    return endpoint;
}

}  // namespace pacelark::db::firestore
