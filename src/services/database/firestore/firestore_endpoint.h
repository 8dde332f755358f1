#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pacelark::db::firestore {

// Where and as whom the cloud client connects: the server, its transport security, the
// project, and the headers that identify the app.
struct FirestoreEndpoint {
    std::string target;        // "host:port"
    bool secure = true;        // TLS with the system's trusted roots
    bool emulator = false;     // sends the owner credentials that emulators accept
    std::string projectId;
    std::string appId;         // sent as x-firebase-gmpid when not empty
    // Upper bound of the channel's own pause between connection attempts.
    std::chrono::milliseconds maxChannelReconnectDelay{std::chrono::seconds(10)};
    // A ping after this long without a word from the server, and the wait for its answer before
    // the connection counts as dead: 30 s is the shortest period the service accepts.
    std::chrono::milliseconds keepaliveTime{std::chrono::seconds(30)};
    std::chrono::milliseconds keepaliveTimeout{std::chrono::seconds(10)};
    // How long a read or a write may take before it fails (listens have no limit).
    std::chrono::milliseconds callDeadline{std::chrono::seconds(60)};
    // What is taken from a server that is not trusted: the largest message, and what one listen
    // or query keeps. Beyond them a read fails and a listen starts again after a long pause,
    // both with RESOURCE_EXHAUSTED. Unset: the toolkit's own message bound, and no others.
    std::optional<int> maxReceiveMessageBytes;
    std::optional<std::size_t> maxKeptDocuments;
    std::optional<std::size_t> maxKeptBytes;

    // "projects/<project>/databases/(default)"
    std::string databaseName() const;
    // "projects/<project>/databases/(default)/documents"
    std::string documentsRoot() const;

    // The production service. Throws DatabaseError(InvalidArgument) for an unusable project id.
    static FirestoreEndpoint production(std::string projectId, std::string appId);
    // An emulator at "host:port" (the form of FIRESTORE_EMULATOR_HOST), without TLS. Throws
    // DatabaseError(InvalidArgument) for a malformed address or an unusable project id.
    static FirestoreEndpoint emulatorAt(std::string_view hostPort, std::string projectId);
};

}  // namespace pacelark::db::firestore
