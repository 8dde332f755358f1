#include "services/cloud_setup/cloud_connection.h"

#include "services/cloud_setup/configured_database.h"
#include "services/providers/default_database.h"
#include "services/cloud_setup/cloud_config_file.h"
#include "services/cloud_setup/cloud_config_text.h"

#include <cstdlib>

namespace pacelark::cloud_setup {
namespace {

std::optional<std::string> emulatorHostOfEnvironment()
{
    if (const char* host = std::getenv("FIRESTORE_EMULATOR_HOST"); host && *host)
        return std::string(host);
    return std::nullopt;
}

bool sameDatabase(const db::DatabaseInUse& a, const db::DatabaseInUse& b)
{
    return a.kind == b.kind && a.projectId == b.projectId && a.emulatorHost == b.emulatorHost;
}

}  // namespace

bool CloudConnectionState::restartChangesDatabase() const
{
    return !sameDatabase(inUse, atNextStart);
}

CloudConnectionState CloudConnection::build()
{
    inUse_ = ref().read(defaultDatabaseProvider).inUse;
    return read();
}

CloudConnectionState CloudConnection::read() const
{
    CloudConnectionState state;
    state.inUse = inUse_;
    try {
        state.stored = readCloudConfigFile(cloudConfigFilePath());
    } catch (const CloudConfigError& error) {
        state.storedProblem = error.problem();
    }
    state.atNextStart =
        db::selectDatabase(buildCloudOptions(), state.stored, emulatorHostOfEnvironment()).inUse;
    return state;
}

void CloudConnection::save(const db::CloudOptions& options)
{
    writeCloudConfigFile(cloudConfigFilePath(), options);
    setState(read());
}

void CloudConnection::clear()
{
    removeCloudConfigFile(cloudConfigFilePath());
    setState(read());
}

const std::shared_ptr<const state::NotifierProvider<CloudConnection>> cloudConnectionProvider =
    state::NotifierProvider<CloudConnection>::create("cloudConnectionProvider",
                                                     [] { return std::make_shared<CloudConnection>(); });

}  // namespace pacelark::cloud_setup
