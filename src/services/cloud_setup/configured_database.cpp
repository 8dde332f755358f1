#include "services/cloud_setup/configured_database.h"

#include "services/cloud_setup/cloud_config_file.h"
#include "services/cloud_setup/cloud_config_text.h"
#include "services/cloud_setup/cloud_options.h"

#include <cstdlib>

namespace pacelark::db {

CloudOptions buildCloudOptions()
{
    return {build::kApiKey,    build::kAppId,      build::kMessagingSenderId, build::kProjectId,
            build::kAuthDomain, build::kStorageBucket, build::kMeasurementId};
}

OpenedDatabase openConfiguredDatabase(const CloudOptions& build)
{
    std::optional<QString> sqliteFile;
    if (const char* file = std::getenv(kDatabaseFileSetting); file && *file)
        sqliteFile = QString::fromLocal8Bit(file);
    std::optional<CloudOptions> stored;
    std::string storedProblem;
    try {
        stored = readCloudConfigFile(cloudConfigFilePath());
    } catch (const CloudConfigError& error) {
        // A damaged file must not keep the app from starting; the settings show the problem.
        storedProblem = error.what();
    }
    DatabaseSelection selection = selectDatabase(build, stored, configuredEmulatorHost());
    selection.inUse.storedConfigurationProblem = storedProblem;
    return {openDatabase(selection.options, selection.emulatorHost, sqliteFile), selection.inUse};
}

}  // namespace pacelark::db
