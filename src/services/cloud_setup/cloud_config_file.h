#pragma once

#include "services/database/open_database.h"

#include <QString>

#include <optional>

namespace pacelark::cloud_setup {

// Where the cloud connection set up in the app is kept: "pacelark/cloud-connection.json" in
// the user's config folder.
QString cloudConfigFilePath();

// The stored connection options, or nothing when none are stored. Throws CloudConfigError when
// the file cannot be read or does not hold usable options.
std::optional<db::CloudOptions> readCloudConfigFile(const QString& path);

// Stores the options (after checking them) as a JSON object of the options that are set, in a
// file that only the user can read, replaced whole so that a crash keeps the old or the new
// options. Throws CloudConfigError for unusable options, std::system_error when it cannot write.
void writeCloudConfigFile(const QString& path, const db::CloudOptions& options);

// Forgets the stored options. Throws std::system_error when the file cannot be removed.
void removeCloudConfigFile(const QString& path);

}  // namespace pacelark::cloud_setup
