#pragma once

#include <QString>

namespace pacelark::testing {

// Points XDG_DATA_HOME, XDG_CONFIG_HOME and HOME at a fresh temporary directory for this
// process, so application data never lands in the user's directories.
void isolateUserDirectories();

// A fresh, empty temporary directory that lives until the process ends.
QString freshTempDir();

}  // namespace pacelark::testing
