#pragma once

#include "services/cloud_setup/cloud_config_problem.h"
#include "services/cloud_setup/connection_check.h"
#include "services/database/open_database.h"

#include <QCoreApplication>
#include <QString>

namespace pacelark {

// The cloud set-up's words: what the settings say about a configuration, a connection check and
// the database in use.
class CloudSetupTexts {
    Q_DECLARE_TR_FUNCTIONS(CloudSetupTexts)
public:
    // Why a pasted or stored configuration cannot be used, in plain words.
    static QString problem(const cloud_setup::CloudConfigProblem& problem);
    // "Connected to project “…”.", or why the app cannot use the connection.
    static QString check(const cloud_setup::ConnectionCheck& check);
    // "This computer only", the project id, or the project id with the emulator's address.
    static QString databaseLabel(const db::DatabaseInUse& database);
};

}  // namespace pacelark
