#include "services/database/open_database.h"

#include "services/database/cloud_options.h"
#include "services/database/firestore/firestore_database.h"
#include "services/database/sqlite/sqlite_database.h"

#include <QStandardPaths>

#include <cstdlib>

namespace pacelark::db {
namespace {

// The cloud client as the app runs it: unsent writes kept in the user's data folder.
firestore::FirestoreOptions appOptions()
{
    firestore::FirestoreOptions options;
    options.followNetwork = true;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!data.isEmpty())
        options.journalFolder = data + "/pending-writes";
    return options;
}

}  // namespace

bool CloudOptions::anySet() const
{
    for (const auto* option :
         {&apiKey, &appId, &messagingSenderId, &projectId, &authDomain, &storageBucket, &measurementId}) {
        if (!option->empty())
            return true;
    }
    return false;
}

CloudOptions CloudOptions::fromBuild()
{
    return {build::kApiKey,    build::kAppId,      build::kMessagingSenderId, build::kProjectId,
            build::kAuthDomain, build::kStorageBucket, build::kMeasurementId};
}

std::unique_ptr<DocumentDatabase> openDatabase(const CloudOptions& options, std::optional<std::string> emulatorHost,
                                               std::optional<QString> sqliteFile)
{
    if (options.anySet() && options.projectId.empty())
        throw DatabaseError(ErrorCode::InvalidArgument, "the cloud connection options name no project id");
    if (emulatorHost) {
        const std::string project = options.projectId.empty() ? kEmulatorProjectId : options.projectId;
        auto endpoint = firestore::FirestoreEndpoint::emulatorAt(*emulatorHost, project);
        endpoint.appId = options.appId;
        return std::make_unique<firestore::FirestoreDatabase>(endpoint, appOptions());
    }
    if (!options.projectId.empty())
        return std::make_unique<firestore::FirestoreDatabase>(
            firestore::FirestoreEndpoint::production(options.projectId, options.appId), appOptions());
    return std::make_unique<SqliteDatabase>(sqliteFile ? *sqliteFile : SqliteDatabase::defaultFilePath());
}

std::unique_ptr<DocumentDatabase> openConfiguredDatabase()
{
    std::optional<std::string> emulatorHost;
    if (const char* host = std::getenv("FIRESTORE_EMULATOR_HOST"); host && *host)
        emulatorHost = host;
    std::optional<QString> sqliteFile;
    if (const char* file = std::getenv("PACELARK_DATABASE_FILE"); file && *file)
        sqliteFile = QString::fromLocal8Bit(file);
    return openDatabase(CloudOptions::fromBuild(), emulatorHost, sqliteFile);
}

}  // namespace pacelark::db
