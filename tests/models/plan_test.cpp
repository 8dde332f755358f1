// The planned slots of a schedule: fixed starts and hard outs land on the local clock exactly as
// the runner's own rule (nearestOccurrence) puts them, across a change of the clocks too.
#include "models/plan.h"

#include "test_time.h"

#include <gtest/gtest.h>

namespace pacelark::testing {
namespace {

using namespace std::chrono_literals;

TEST(PlannedSlots, PinnedTimesOfDayLandWhereTheRunnersRulePutsThemInEveryZone)
{
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe"}) {
        SCOPED_TRACE(zone);
        const ScopedTimeZone scoped(zone);
        // Three days of 50-minute slots over the spring change in Europe, every third pinned to
        // start and every fourth to end at a time of day.
        std::vector<MTimerProfilePtr> entries;
        for (int i = 0; i < 90; ++i) {
            TimerOptions options;
            if (i % 3 == 1)
                options.fixedStart = TimeOfDay{(i * 50 / 60) % 24, (i * 7) % 60};
            if (i % 4 == 2)
                options.hardOut = TimeOfDay{(i * 50 / 60 + 1) % 24, (i * 11) % 60};
            entries.push_back(std::make_shared<const MTimerProfile>(50min, std::nullopt, std::nullopt,
                                                                    nlohmann::ordered_json::object(), options));
        }
        const MSchedule schedule("Days", entries);
        const Instant anchor = utc(2027, 3, 27, 6, 0, 0);
        const std::vector<PlannedSlot> slots = plannedSlots(schedule, anchor);
        ASSERT_EQ(slots.size(), entries.size());
        Instant cursor = anchor;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const TimerOptions& options = entries[i]->options();
            const Instant start = options.fixedStart ? nearestOccurrence(*options.fixedStart, cursor) : cursor;
            const Instant end = options.hardOut ? std::max(start, nearestOccurrence(*options.hardOut, start)) : start + 50min;
            EXPECT_EQ(slots[i].start, start) << "entry " << i;
            EXPECT_EQ(slots[i].end, end) << "entry " << i;
            cursor = end;
        }
    }
}

}  // namespace
}  // namespace pacelark::testing
