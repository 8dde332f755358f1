#include "services/preferences/imported_schedules.h"

#include "services/preferences/preference_keys.h"

namespace pacelark {

std::shared_ptr<const MappedPreferencesListProvider<ImportedSchedule>> importedScheduleListProvider()
{
    // Held for the whole run so that the list keeps one provider.
    static const auto provider = mappedPrefsListProvider<ImportedSchedule>(
        preference_keys::importedSchedules, &ImportedSchedule::fromMap, &ImportedSchedule::toMap);
    return provider;
}

}  // namespace pacelark
