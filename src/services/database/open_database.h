#pragma once

#include "services/database/document_database.h"

#include <memory>
#include <optional>
#include <string>

namespace pacelark::db {

// The seven cloud connection options of the build (all empty: no cloud project).
struct CloudOptions {
    std::string apiKey;
    std::string appId;
    std::string messagingSenderId;
    std::string projectId;
    std::string authDomain;
    std::string storageBucket;
    std::string measurementId;

    bool anySet() const;
    static CloudOptions fromBuild();
};

// The project id used with an emulator when the build names no cloud project.
inline constexpr const char* kEmulatorProjectId = "pacelark-dev";

// Opens the database the app uses: Cloud Firestore when the options name a project or an
// emulator address is given ("host:port", as FIRESTORE_EMULATOR_HOST holds it; the emulator
// wins), else the embedded database at `sqliteFile` (by default in the user's data folder).
// Throws DatabaseError when it cannot: InvalidArgument for options set without a project id or a
// malformed emulator address; for an embedded database file that cannot be used, the codes of
// SqliteDatabase's constructor (PermissionDenied, ResourceExhausted, DataLoss,
// FailedPrecondition, Unavailable), with a message that names the file.
std::unique_ptr<DocumentDatabase> openDatabase(const CloudOptions& options, std::optional<std::string> emulatorHost,
                                               std::optional<QString> sqliteFile = std::nullopt);

// openDatabase with the build's options and, from the environment, FIRESTORE_EMULATOR_HOST and
// PACELARK_DATABASE_FILE (the embedded database's file, so that several app processes with their
// own data folders can share one).
std::unique_ptr<DocumentDatabase> openConfiguredDatabase();

}  // namespace pacelark::db
