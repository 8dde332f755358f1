/*
 * Builds the paths of a schedule's page and editor, percent-encoding each id so that "a/b" becomes
 * "a%2Fb" and stays one segment.
 */
#include "features/schedule_list/schedule_locations.h"

#include <QUrl>

namespace pacelark {
namespace {

QString segment(const std::string& id)
{
    // Percent-encoded output is plain ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(id)));
}

}  // namespace

QString scheduleLocation(const std::string& sourceId, const std::string& scheduleId)
{
    return "/controller/" + segment(sourceId) + "/" + segment(scheduleId);
}

QString scheduleEditLocation(const std::string& sourceId, const std::string& scheduleId)
{
    return scheduleLocation(sourceId, scheduleId) + "/edit";
}

}  // namespace pacelark
