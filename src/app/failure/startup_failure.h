#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace pacelark {

// What start-up was using when it failed: the files and settings a failure can be about.
struct StartupContext {
    QString databaseFile;
    QString preferencesFile;
    std::optional<std::string> emulatorHost;
    std::string projectId;

    // The files and settings of this run: the environment and the build's options.
    static StartupContext current(std::string projectId);
};

// A failed start-up told in plain words: what failed, the file or setting concerned, and
// whether moving a damaged file aside lets the app start fresh.
struct StartupFailure {
    enum class Kind {
        damagedDatabase,
        newerDatabase,
        unwritableDatabase,
        unopenableDatabase,
        damagedPreferences,
        unreadablePreferences,
        cloudSetting,
        other,
    };
    Kind kind = Kind::other;
    QString headline;
    QString detail;
    // The file concerned, shown on a line of its own; empty when the failure is about none.
    QString file;
    // A damaged file that can be renamed so that start-up begins with a new one.
    bool canMoveAside = false;
};

// Tells which failure `failure` is.
StartupFailure describeStartupFailure(std::exception_ptr failure, const StartupContext& context);

}  // namespace pacelark
