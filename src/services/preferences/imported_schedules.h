#pragma once

#include "models/imported_schedule.h"
#include "services/preferences/mapped_preferences.h"

namespace pacelark {

// The schedules imported from other controllers, in the order they were added.
std::shared_ptr<const MappedPreferencesListProvider<ImportedSchedule>> importedScheduleListProvider();

}  // namespace pacelark
