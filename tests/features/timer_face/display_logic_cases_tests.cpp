// The display rules the native face and the web page share, from one table of cases: what
// phase a timer record is in at a moment, whether it is paused, and the digits it shows. The
// web page's tests read the same file against its script.
#include "features/timer_face/timer_display_state.h"
#include "models/controller_model.h"
#include "support/fake_clock.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

using namespace pacelark;
using pacelark::testing::FakeClock;

namespace {

using Json = nlohmann::json;

Json loadCases()
{
    std::ifstream in(PACELARK_DISPLAY_LOGIC_CASES);
    return Json::parse(in).at("cases");
}

std::optional<Duration> optionalMs(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    return std::chrono::milliseconds(value.get<std::int64_t>());
}

std::optional<Instant> optionalInstant(const Json& value)
{
    if (value.is_null())
        return std::nullopt;
    return Instant(std::chrono::milliseconds(value.get<std::int64_t>()));
}

MTimerControllerPtr recordOf(const Json& c)
{
    const Json& t = c.at("timer");
    const auto record = std::make_shared<const MTimerController>(*optionalMs(t.at("duration")),
                                                                 optionalMs(t.at("remaining_duration")),
                                                                 optionalInstant(t.at("started_at")),
                                                                 optionalInstant(t.at("stopped_at")));
    return record->withThresholds({optionalMs(c.at("warning_threshold")), optionalMs(c.at("final_threshold"))});
}

// The web page's names of the looks.
std::string phaseName(Look look)
{
    switch (look) {
    case Look::standard: return "standard";
    case Look::warning: return "warning";
    case Look::final: return "final";
    case Look::overtime: return "overtime";
    }
    return "?";
}

}  // namespace

TEST(DisplayLogicCases, TheNativeFaceReadsEveryRecordAsTheTableSays)
{
    const Json cases = loadCases();
    ASSERT_GT(cases.size(), 10u);
    for (const Json& c : cases) {
        const std::string name = c.at("name");
        SCOPED_TRACE(name);
        const Instant now = *optionalInstant(c.at("now"));
        FakeClock clock(now);
        const MTimerControllerPtr record = recordOf(c);
        EXPECT_EQ(phaseName(record->lookAt(now)), c.at("phase").get<std::string>());
        EXPECT_EQ(record->isPaused(), c.at("paused").get<bool>());
        EXPECT_EQ(record->isRunning(), c.at("running").get<bool>());

        // What the face itself shows of the record, read from the (fake) clock.
        TimerDisplayState face;
        face.setController(TimerRecord(record));
        EXPECT_EQ(face.text().toStdString(), c.at("text").get<std::string>());
        EXPECT_EQ(face.isPaused(), c.at("paused").get<bool>());
        EXPECT_EQ(face.isRefreshing(), c.at("running").get<bool>()) << "only a running face wakes";
    }
}
