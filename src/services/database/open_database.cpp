/*
 * Turns connection options and an emulator address into an open database, in two separate steps.
 * selectDatabase decides and describes without validating; cloudEndpoint checks the same inputs
 * and builds the address, and openDatabase opens that or falls back to SQLite when there is none.
 * Both steps put the emulator before the project, so a change of precedence in one must be made in
 * the other, or the description would no longer match the database opened.
 */
#include "services/database/open_database.h"

#include "services/database/document_path.h"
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
    // With no data location the path would become "/pending-writes" at the filesystem root, so the
    // option keeps its default instead.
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

DatabaseSelection selectDatabase(const CloudOptions& build, const std::optional<CloudOptions>& stored,
                                 const std::optional<std::string>& emulatorHost)
{
    DatabaseSelection selection;
    // Stored options replace the build's as a whole, never field by field: a stored apiKey alone
    // hides the build's projectId, and cloudEndpoint then throws.
    const bool useStored = stored && stored->anySet();
    selection.options = useStored ? *stored : build;
    selection.inUse.fromStoredConfiguration = useStored;
    if (emulatorHost) {
        selection.emulatorHost = emulatorHost;
        selection.inUse.kind = DatabaseInUse::Kind::emulator;
        selection.inUse.emulatorHost = *emulatorHost;
        selection.inUse.projectId =
            selection.options.projectId.empty() ? kEmulatorProjectId : selection.options.projectId;
    } else if (selection.options.anySet()) {
        // Any one option is enough to get here, so projectId may be empty; cloudEndpoint rejects
        // that case.
        selection.inUse.kind = DatabaseInUse::Kind::cloud;
        selection.inUse.projectId = selection.options.projectId;
    }
    return selection;
}

std::optional<firestore::FirestoreEndpoint> cloudEndpoint(const CloudOptions& options,
                                                         const std::optional<std::string>& emulatorHost)
{
    // Checked before the emulator branch, so an apiKey without a project id fails even when an
    // emulator address is given.
    if (options.anySet() && options.projectId.empty())
        throw CloudSettingError(kProjectIdSetting, "the cloud connection options name no project id");
    if (!options.projectId.empty() && !isValidPathSegment(options.projectId))
        throw CloudSettingError(kProjectIdSetting, "the cloud project id is not usable in a resource name");
    if (emulatorHost) {
        const std::string project = options.projectId.empty() ? kEmulatorProjectId : options.projectId;
        std::optional<firestore::FirestoreEndpoint> endpoint;
        // Rethrown as a CloudSettingError so that the caller learns which setting to correct.
        try {
            endpoint = firestore::FirestoreEndpoint::emulatorAt(*emulatorHost, project);
        } catch (const DatabaseError&) {
            throw CloudSettingError(kEmulatorHostSetting, "the emulator address is not of the form host:port");
        }
        endpoint->appId = options.appId;
        return endpoint;
    }
    if (!options.projectId.empty())
        return firestore::FirestoreEndpoint::production(options.projectId, options.appId);
    return std::nullopt;
}

std::unique_ptr<DocumentDatabase> openDatabase(const CloudOptions& options, std::optional<std::string> emulatorHost,
                                               std::optional<QString> sqliteFile)
{
    if (auto endpoint = cloudEndpoint(options, emulatorHost))
        return std::make_unique<firestore::FirestoreDatabase>(*endpoint, appOptions());
    return std::make_unique<SqliteDatabase>(sqliteFile ? *sqliteFile : SqliteDatabase::defaultFilePath());
}

std::optional<std::string> configuredEmulatorHost()
{
    // A variable that is set but empty counts as unset.
    if (const char* host = std::getenv(kEmulatorHostSetting); host && *host)
        return host;
    return std::nullopt;
}

QString configuredDatabaseFile()
{
    if (const char* file = std::getenv(kDatabaseFileSetting); file && *file)
        return QString::fromLocal8Bit(file);
    // The empty result must not be passed on to openDatabase as sqliteFile: it would count as a
    // given path, and the default would not be tried.
    try {
        return SqliteDatabase::defaultFilePath();
    } catch (const DatabaseError&) {
        return {};
    }
}

}  // namespace pacelark::db
