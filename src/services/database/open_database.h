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

// The names of the settings that choose the cloud database, as a user or builder sets them.
inline constexpr const char* kProjectIdSetting = "PACELARK_FIREBASE_PROJECT_ID";
inline constexpr const char* kEmulatorHostSetting = "FIRESTORE_EMULATOR_HOST";
inline constexpr const char* kDatabaseFileSetting = "PACELARK_DATABASE_FILE";

// A cloud connection setting that cannot be used; `setting` names it.
class CloudSettingError : public DatabaseError {
public:
    CloudSettingError(std::string setting, const std::string& message)
        : DatabaseError(ErrorCode::InvalidArgument, message), setting_(std::move(setting)) {}
    const std::string& setting() const { return setting_; }

private:
    std::string setting_;
};

// The project id used with an emulator when the build names no cloud project.
inline constexpr const char* kEmulatorProjectId = "pacelark-dev";

// Opens the database the app uses: Cloud Firestore when the options name a project or an
// emulator address is given ("host:port", as FIRESTORE_EMULATOR_HOST holds it; the emulator
// wins), else the embedded database at `sqliteFile` (by default in the user's data folder).
// The cloud client keeps its unsent writes in the folder "pending-writes" of the user's data
// folder, and retries at once when the network comes back.
// Throws DatabaseError when it cannot: CloudSettingError for options set without a project id,
// an unusable project id or a malformed emulator address; for an embedded database file that
// cannot be used, the codes of SqliteDatabase's constructor (PermissionDenied,
// ResourceExhausted, DataLoss, FailedPrecondition, Unavailable), with a message that names the
// file.
std::unique_ptr<DocumentDatabase> openDatabase(const CloudOptions& options, std::optional<std::string> emulatorHost,
                                               std::optional<QString> sqliteFile = std::nullopt);

// openDatabase with the given options (by default the build's) and, from the environment,
// FIRESTORE_EMULATOR_HOST and PACELARK_DATABASE_FILE (the embedded database's file, so that
// several app processes with their own data folders can share one).
std::unique_ptr<DocumentDatabase> openConfiguredDatabase(const CloudOptions& options = CloudOptions::fromBuild());

// FIRESTORE_EMULATOR_HOST, when set.
std::optional<std::string> configuredEmulatorHost();
// The embedded database's file: PACELARK_DATABASE_FILE when set, else the one in the user's
// data folder (empty when there is no data folder).
QString configuredDatabaseFile();

}  // namespace pacelark::db
