#pragma once

#include <QString>

#include <string>

namespace pacelark {

// The location of a schedule's page, "/controller/<source>/<schedule>". Ids are written as
// escaped path segments, so an id typed by a user can never name another route.
QString scheduleLocation(const std::string& sourceId, const std::string& scheduleId);
// The location of its editor, the schedule's location followed by "/edit".
QString scheduleEditLocation(const std::string& sourceId, const std::string& scheduleId);

}  // namespace pacelark
