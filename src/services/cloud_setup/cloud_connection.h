#pragma once

#include "services/cloud_setup/cloud_config_problem.h"
#include "services/database/open_database.h"
#include "state/state.h"

#include <optional>
#include <string>

namespace pacelark::cloud_setup {

// The cloud connection as the settings show it: the database this run uses, and the one the
// next start will use with the connection stored now.
struct CloudConnectionState {
    db::DatabaseInUse inUse;
    db::DatabaseInUse atNextStart;
    std::optional<db::CloudOptions> stored;
    // Why the stored connection cannot be used; none when it can (or none is stored).
    std::optional<CloudConfigProblem> storedProblem;

    // A restart would change the database.
    bool restartChangesDatabase() const;
};

// Keeps the cloud connection set up in the app in its file. Changes take effect at the next
// start; the state says what that start will use.
class CloudConnection : public state::Notifier<CloudConnectionState> {
public:
    CloudConnectionState build() override;
    // Stores the options in place of any stored before. Throws CloudConfigError for unusable
    // options, std::system_error when the file cannot be written.
    void save(const db::CloudOptions& options);
    // Forgets the stored connection. Throws std::system_error when the file cannot be removed.
    void clear();

private:
    CloudConnectionState read() const;

    db::DatabaseInUse inUse_;
};

extern const std::shared_ptr<const state::NotifierProvider<CloudConnection>> cloudConnectionProvider;

}  // namespace pacelark::cloud_setup
