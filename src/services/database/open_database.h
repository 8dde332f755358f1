#pragma once

#include "services/database/document_database.h"
#include "services/database/firestore/firestore_endpoint.h"

#include <memory>
#include <optional>
#include <string>

namespace pacelark::db {

// The seven cloud connection options (all empty: no cloud project).
struct CloudOptions {
    std::string apiKey;
    std::string appId;
    std::string messagingSenderId;
    std::string projectId;
    std::string authDomain;
    std::string storageBucket;
    std::string measurementId;

    bool anySet() const;
    friend bool operator==(const CloudOptions&, const CloudOptions&) = default;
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

// The project id used with an emulator when no cloud project is configured.
inline constexpr const char* kEmulatorProjectId = "pacelark-dev";

// Which database the app talks to, as the settings show it.
struct DatabaseInUse {
    enum class Kind { embedded, cloud, emulator };
    Kind kind = Kind::embedded;
    std::string projectId;      // cloud and emulator
    std::string emulatorHost;   // emulator: "host:port"
    // The options came from the connection set up in the app, not from the build.
    bool fromStoredConfiguration = false;
    // Why a stored connection was passed over (unreadable or damaged); empty when it was not.
    std::string storedConfigurationProblem;
};

// The options to open the database with, and what that database is.
struct DatabaseSelection {
    CloudOptions options;
    std::optional<std::string> emulatorHost;
    DatabaseInUse inUse;
};

// Chooses the database, first match wins: an emulator address (development override; the
// project id of the options, else kEmulatorProjectId), the options stored in the app, the
// build's options, else the embedded database.
DatabaseSelection selectDatabase(const CloudOptions& build, const std::optional<CloudOptions>& stored,
                                 const std::optional<std::string>& emulatorHost);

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

// Where openDatabase connects for these options: the emulator, the project's service, or
// nothing for the embedded database. Throws CloudSettingError as openDatabase does.
std::optional<firestore::FirestoreEndpoint> cloudEndpoint(const CloudOptions& options,
                                                         const std::optional<std::string>& emulatorHost);

struct OpenedDatabase {
    std::unique_ptr<DocumentDatabase> database;
    DatabaseInUse inUse;
};

// FIRESTORE_EMULATOR_HOST, when set.
std::optional<std::string> configuredEmulatorHost();
// The embedded database's file: PACELARK_DATABASE_FILE when set, else the one in the user's
// data folder (empty when there is no data folder).
QString configuredDatabaseFile();

}  // namespace pacelark::db
