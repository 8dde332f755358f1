#pragma once

#include <QString>

#include <string>

// Every location the app navigates to, built in one place. Ids are written as escaped path
// segments, so an id typed by a user can never name another route.
namespace pacelark::locations {

inline const QString modeSelection = QStringLiteral("/");
inline const QString controllerMode = QStringLiteral("/controller");
inline const QString displayMode = QStringLiteral("/display");
inline const QString controllerSettings = QStringLiteral("/controller/settings");
inline const QString displaySettings = QStringLiteral("/display/settings");

// A schedule's page, "/controller/<source>/<schedule>", and its editor (that, then "/edit").
QString schedule(const std::string& sourceId, const std::string& scheduleId);
QString scheduleEditor(const std::string& sourceId, const std::string& scheduleId);
// The display page that follows controller `id`, "/display/<id>".
QString display(const QString& id);
// The settings page of the mode that `location` belongs to; empty for a location of neither
// mode and for the settings page itself.
QString settingsFor(const QString& location);

}  // namespace pacelark::locations
