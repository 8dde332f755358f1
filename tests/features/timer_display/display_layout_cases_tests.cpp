// The layout rules the native display and the web page share, from one table: which layout a
// display opens with, whether it shows the phase's word by default, and the words.
#include "features/timer_display/display_layout.h"
#include "features/timer_display/display_view_model.h"
#include "models/controller_model.h"

#include <QUrlQuery>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

using namespace pacelark;
using Json = nlohmann::json;

namespace {

// Each test parses the table afresh. A file that cannot be opened reads as empty input, so parse()
// throws and the test fails instead of passing with no cases.
Json loadTable()
{
    std::ifstream in(PACELARK_DISPLAY_LOGIC_CASES);
    return Json::parse(in);
}

// JSON null means no value; anything but null or a string makes get() throw.
std::optional<std::string> optionalText(const Json& value)
{
    return value.is_null() ? std::nullopt : std::optional(value.get<std::string>());
}

}  // namespace

// The web page's ?layout= stands for a native window's own choice.
TEST(DisplayLayoutCases, TheNativeDisplayOpensWithTheLayoutTheTableSays)
{
    const Json layouts = loadTable().at("layouts");
    // Without this an empty list would pass: the loop below would check nothing.
    ASSERT_GE(layouts.size(), 5u);
    for (const Json& c : layouts) {
        SCOPED_TRACE(c.at("name").get<std::string>());
        // mid(1) drops the leading question mark. Left in, it would become part of the first key,
        // and "?layout=clock" would hold no item named "layout".
        const QUrlQuery query(QString::fromStdString(c.at("query").get<std::string>()).mid(1));
        const std::optional<std::string> chosen =
            query.hasQueryItem("layout") ? std::optional(query.queryItemValue("layout").toStdString()) : std::nullopt;
        const DisplayLayout layout = resolveDisplayLayout(chosen, optionalText(c.at("controller_default")));
        EXPECT_EQ(displayLayoutName(layout), c.at("layout").get<std::string>());
        EXPECT_EQ(phaseWordsByDefault(layout), c.at("phase_words").get<bool>());
        EXPECT_EQ(displayLayoutFromName(displayLayoutName(layout)), layout) << "the name reads back";
    }
}

TEST(DisplayLayoutCases, EveryPhaseHasTheTablesWord)
{
    // A copy, since at() gives a reference into the temporary table, which is gone after this
    // statement.
    const Json words = loadTable().at("phase_words");
    for (const auto& [phase, word] : words.items()) {
        SCOPED_TRACE(phase);
        EXPECT_EQ(DisplayViewModel::phaseWordOf(QString::fromStdString(phase)).toStdString(), word.get<std::string>());
    }
    // The loop above sees only the phases the table has; this one finds a phase the table leaves
    // out.
    for (DisplayPhase phase : {DisplayPhase::standard, DisplayPhase::warning, DisplayPhase::final,
                               DisplayPhase::overtime, DisplayPhase::paused})
        EXPECT_TRUE(words.contains(std::string(displayPhaseName(phase)))) << displayPhaseName(phase);
}

// Paused above the look, the look otherwise: for every record of the table.
TEST(DisplayLayoutCases, TheDisplayPhaseOfEveryRecord)
{
    const Json table = loadTable();
    for (const Json& c : table.at("cases")) {
        SCOPED_TRACE(c.at("name").get<std::string>());
        const Json& t = c.at("timer");
        const auto ms = [](const Json& v) {
            return v.is_null() ? std::optional<Duration>() : std::optional<Duration>(std::chrono::milliseconds(v.get<std::int64_t>()));
        };
        const auto at = [](const Json& v) {
            return v.is_null() ? std::optional<Instant>() : std::optional<Instant>(Instant(std::chrono::milliseconds(v.get<std::int64_t>())));
        };
        // The duration is dereferenced unchecked, as is "now" below, so neither may be null in the
        // table; the other times may.
        const auto record = std::make_shared<const MTimerController>(*ms(t.at("duration")), ms(t.at("remaining_duration")),
                                                                     at(t.at("started_at")), at(t.at("stopped_at")))
                                ->withThresholds({ms(c.at("warning_threshold")), ms(c.at("final_threshold"))});
        // The look is read only for a case that is not paused: a paused one may name "warning", or
        // nothing, and still expects "paused".
        const std::string expected = c.at("paused").get<bool>() ? "paused" : c.at("phase").get<std::string>();
        EXPECT_EQ(displayPhaseName(displayPhaseAt(*record, *at(c.at("now")))), expected);
    }
}
