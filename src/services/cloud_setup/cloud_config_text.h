#pragma once

#include "services/cloud_setup/cloud_config_problem.h"
#include "services/database/open_database.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pacelark::cloud_setup {

// The seven connection options under the names a cloud console's web-app configuration uses.
struct CloudOptionField {
    std::string_view name;
    std::string db::CloudOptions::*member;
};
const std::array<CloudOptionField, 7>& cloudOptionFields();


// What was read from a pasted web-app configuration.
struct PastedCloudConfig {
    db::CloudOptions options;
    // Keys that are not among the seven options, in the order given, each listed once.
    std::vector<std::string> ignoredKeys;
};

// Reads the web-app configuration as a cloud console shows it: an object literal of text
// values, `{ apiKey: "…", projectId: "…", … }`, with bare or quoted keys, optionally as the
// whole `const firebaseConfig = {…};` line, with comments and a trailing comma allowed.
// Nothing is evaluated: any other value or token is an error. The project id is required and
// must be a valid project id. Throws CloudConfigError.
PastedCloudConfig parseCloudConfigText(std::string_view text);

// A cloud project id: 6 to 30 lower-case letters, digits and hyphens, starting with a letter and
// not ending with a hyphen.
bool isValidProjectId(std::string_view id);

// The API key as it may be shown: its first four and last three characters.
std::string maskedApiKey(std::string_view key);

// Checks the options as they are about to be used: a valid project id, and each option short
// printable text without spaces. Throws CloudConfigError.
void checkCloudOptions(const db::CloudOptions& options);

}  // namespace pacelark::cloud_setup
