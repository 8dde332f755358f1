#include "app/failure/startup_failure.h"

#include "services/database/database_error.h"
#include "services/database/open_database.h"
#include "services/preferences/preferences_store.h"

namespace pacelark {
namespace {

using Kind = StartupFailure::Kind;

QString quoted(const std::string& value)
{
    return QString::fromUtf8("\u201c") + QString::fromStdString(value) + QString::fromUtf8("\u201d");
}

StartupFailure cloudSetting(const db::CloudSettingError& error, const StartupContext& context)
{
    StartupFailure f{Kind::cloudSetting, "A cloud setting is wrong", {}, {}, false};
    const QString setting = QString::fromStdString(error.setting());
    if (error.setting() == db::kEmulatorHostSetting) {
        f.detail = "The setting " + setting + " holds " + quoted(context.emulatorHost.value_or("")) +
                   ", which is not an address of the form host:port, such as localhost:8080.";
    } else if (context.projectId.empty()) {
        f.detail = "The cloud connection options of this build name no project id. Set " + setting +
                   ", or leave every cloud option empty to keep the schedules on this computer.";
    } else {
        f.detail = "The setting " + setting + " holds " + quoted(context.projectId) + ", which is not a usable project id.";
    }
    return f;
}

StartupFailure database(const db::DatabaseError& error, const StartupContext& context)
{
    const QString file = context.databaseFile;
    switch (error.code()) {
    case db::ErrorCode::DataLoss:
        return {Kind::damagedDatabase, "The database file is damaged",
                "Pacelark keeps its schedules in this file and cannot read it. Moving it aside keeps it under a new "
                "name and starts with an empty database.",
                file, true};
    case db::ErrorCode::FailedPrecondition:
        return {Kind::newerDatabase, "The database file is from a newer version",
                "It was written by a newer version of Pacelark, which this version cannot read. Install the newer "
                "version to use it.",
                file, false};
    case db::ErrorCode::PermissionDenied:
    case db::ErrorCode::ResourceExhausted:
        return {Kind::unwritableDatabase, "The database file cannot be written",
                "Pacelark must be able to write this file. Check that the file and its folder may be written and "
                "that the disk has room.",
                file, false};
    default:
        return {Kind::unopenableDatabase, "The database cannot be opened", QString::fromUtf8(error.what()), file, false};
    }
}

}  // namespace

StartupContext StartupContext::current(std::string projectId)
{
    return {db::configuredDatabaseFile(), PreferencesStore::defaultFilePath(), db::configuredEmulatorHost(),
            std::move(projectId)};
}

StartupFailure describeStartupFailure(std::exception_ptr failure, const StartupContext& context)
{
    try {
        std::rethrow_exception(failure);
    } catch (const db::CloudSettingError& error) {
        return cloudSetting(error, context);
    } catch (const db::DatabaseError& error) {
        return database(error, context);
    } catch (const PreferencesDamagedError& error) {
        return {Kind::damagedPreferences, "The preferences file is damaged",
                "Pacelark keeps its settings and the running state of its timers in this file and cannot read it. "
                "Moving it aside keeps it under a new name and starts with new preferences.",
                error.path, true};
    } catch (const PreferencesError& error) {
        return {Kind::unreadablePreferences, "The preferences file cannot be read", QString::fromUtf8(error.what()),
                context.preferencesFile, false};
    } catch (const std::exception& error) {
        return {Kind::other, "Pacelark could not start", QString::fromUtf8(error.what()), {}, false};
    } catch (...) {
        return {Kind::other, "Pacelark could not start", "An unknown error occurred.", {}, false};
    }
}

}  // namespace pacelark
