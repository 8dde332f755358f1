/*
 * Gathers the build's options, the stored connection and the environment's settings, lets
 * selectDatabase choose among them, and opens the result. The returned description of the choice
 * carries any problem met in the stored file.
 */
#include "services/cloud_setup/configured_database.h"

#include "services/cloud_setup/cloud_config_file.h"
#include "services/cloud_setup/cloud_config_text.h"
#include "services/cloud_setup/cloud_options.h"

#include <cstdlib>

namespace pacelark::cloud_setup {

db::CloudOptions buildCloudOptions()
{
    // Filled by position, so this order must follow the fields of db::CloudOptions; it differs
    // from the order in cloudOptionFields().
    return {build::kApiKey,    build::kAppId,      build::kMessagingSenderId, build::kProjectId,
            build::kAuthDomain, build::kStorageBucket, build::kMeasurementId};
}

db::OpenedDatabase openConfiguredDatabase(const db::CloudOptions& build)
{
    std::optional<QString> sqliteFile;
    if (const char* file = std::getenv(db::kDatabaseFileSetting); file && *file)
        sqliteFile = QString::fromLocal8Bit(file);
    std::optional<db::CloudOptions> stored;
    std::string storedProblem;
    try {
        stored = readCloudConfigFile(cloudConfigFilePath());
    } catch (const CloudConfigError& error) {
        // A damaged file must not keep the app from starting; the settings show the problem.
        storedProblem = error.what();
    }
    db::DatabaseSelection selection = db::selectDatabase(build, stored, db::configuredEmulatorHost());
    // Set after the selection, which creates `inUse`; the text is empty when the file raised no
    // problem.
    selection.inUse.storedConfigurationProblem = storedProblem;
    return {db::openDatabase(selection.options, selection.emulatorHost, sqliteFile), selection.inUse};
}

}  // namespace pacelark::cloud_setup
