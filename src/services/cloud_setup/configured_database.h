#pragma once

#include "services/database/open_database.h"

namespace pacelark::cloud_setup {

// The build's seven cloud connection options (all empty: no cloud project).
db::CloudOptions buildCloudOptions();

// The database of selectDatabase over the build's options (by default the build's own), the
// connection stored in the app (an unreadable one is passed over and named in `inUse`) and, from
// the environment, FIRESTORE_EMULATOR_HOST; PACELARK_DATABASE_FILE names the embedded database's
// file (so that several app processes with their own data folders can share one).
// Reading the stored connection is this folder's business, so the opener below it is handed
// plain options.
db::OpenedDatabase openConfiguredDatabase(const db::CloudOptions& build = buildCloudOptions());

}  // namespace pacelark::cloud_setup
