/*
 * Joins mode prefixes and escaped ids into routes, and finds the settings page for a location.
 * Both builders that take ids pass them through segment, and scheduleEditor extends what schedule
 * returns.
 */
#include "features/core/locations.h"

#include <QUrl>

namespace pacelark::locations {
namespace {

QString segment(const QString& id)
{
    // The id "a/b" becomes "a%2Fb"; the escaped text is pure ASCII, so Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString segment(const std::string& id)
{
    return segment(QString::fromStdString(id));
}

}  // namespace

QString schedule(const std::string& sourceId, const std::string& scheduleId)
{
    return controllerMode + "/" + segment(sourceId) + "/" + segment(scheduleId);
}

QString scheduleEditor(const std::string& sourceId, const std::string& scheduleId)
{
    return schedule(sourceId, scheduleId) + "/edit";
}

QString display(const QString& id)
{
    return displayMode + "/" + segment(id);
}

QString settingsFor(const QString& location)
{
    for (const auto& [mode, settings] : {std::pair{controllerMode, controllerSettings}, {displayMode, displaySettings}}) {
        // The added slash keeps "/controllers" from matching "/controller".
        if (location == mode || location.startsWith(mode + '/'))
            return location == settings ? QString() : settings;
    }
    return {};
}

}  // namespace pacelark::locations
