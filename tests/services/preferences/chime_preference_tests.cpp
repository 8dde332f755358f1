// The chime's stored forms (the device's chime, the display option) and the settings that the
// controller's and the displays' chimes follow.
#include "services/preferences/chime_preference.h"
#include "services/preferences/chime_settings.h"
#include "services/preferences/display_layouts.h"
#include "services/preferences/display_options.h"
#include "themes/memory_preferences.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace pacelark;

namespace pacelark {
void PrintTo(const ChimePreference& p, std::ostream* out) { *out << "{on " << p.on << ", volume " << p.volume << "}"; }
void PrintTo(const ChimeSettings& s, std::ostream* out) { *out << "{on " << s.on << ", volume " << s.volume << "}"; }
}  // namespace pacelark

TEST(ChimePreference, ReadsLenientlyMemberByMember)
{
    const struct {
        std::string stored;
        ChimePreference value;
    } cases[] = {
        {"", {true, 80}},
        {"not json", {true, 80}},
        {"[false, 20]", {true, 80}},
        {"{}", {true, 80}},
        {R"({"on":false})", {false, 80}},
        {R"({"volume":35})", {true, 35}},
        {R"({"on":"no","volume":"loud"})", {true, 80}},
        {R"({"volume":140})", {true, 100}},
        {R"({"volume":-3})", {true, 0}},
        {R"({"volume":42.6})", {true, 43}},
        {R"({"on":false,"volume":0,"tone":"bell"})", {false, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(decodeSetting<ChimePreferenceCodec>(c.stored), c.value);
    }
}

TEST(ChimePreference, LeavesDefaultsOutAndKeepsMembersItDoesNotKnow)
{
    const struct {
        ChimePreference value;
        std::string before;
        std::string written;
    } cases[] = {
        {{true, 80}, "", "{}"},
        {{false, 80}, "", R"({"on":false})"},
        {{true, 35}, "not json", R"({"volume":35})"},
        {{false, 0}, R"({"volume":50,"tone":"bell"})", R"({"on":false,"volume":0,"tone":"bell"})"},
        {{true, 80}, R"({"on":false,"tone":"bell"})", R"({"tone":"bell"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(encodeSetting<ChimePreferenceCodec>(c.value, c.before), c.written);
    }
}

TEST(DisplayOptions, TheChimeIsAMemberOfItsOwnLeftOutWhenOff)
{
    const struct {
        std::string stored;
        DisplayOptions value;
    } reads[] = {
        {R"({"chime":true})", {false, false, true}},
        {R"({"never_flash":true,"show_clock":true,"chime":true})", {true, true, true}},
        {R"({"show_clock":true,"chime":"yes"})", {false, true, false}},
    };
    for (const auto& c : reads) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(decodeSetting<DisplayOptionsCodec>(c.stored), c.value);
    }
    EXPECT_EQ(encodeSetting<DisplayOptionsCodec>({false, false, true}, R"({"show_clock":true,"later":1})"),
              R"({"chime":true,"later":1})");
    EXPECT_EQ(encodeSetting<DisplayOptionsCodec>({true, true, false}, R"({"chime":true})"),
              R"({"never_flash":true,"show_clock":true})");
}

// The phase's words: absent is the layout's own default, and stays absent when written again.
TEST(DisplayOptions, PhaseWordsAreLeftOutForTheLayoutsDefault)
{
    EXPECT_EQ(decodeSetting<DisplayOptionsCodec>(R"({"phase_words":true})").phaseWords, std::optional(true));
    EXPECT_EQ(decodeSetting<DisplayOptionsCodec>(R"({"phase_words":false})").phaseWords, std::optional(false));
    EXPECT_EQ(decodeSetting<DisplayOptionsCodec>(R"({"phase_words":"on"})").phaseWords, std::nullopt);
    EXPECT_EQ(decodeSetting<DisplayOptionsCodec>(R"({"chime":true})").phaseWords, std::nullopt);
    DisplayOptions words;
    words.phaseWords = false;
    EXPECT_EQ(encodeSetting<DisplayOptionsCodec>(words, R"({"later":1})"), R"({"phase_words":false,"later":1})");
    EXPECT_EQ(encodeSetting<DisplayOptionsCodec>(DisplayOptions{}, R"({"phase_words":true})"), "{}");
}

// The layouts each window chose: strings kept by window, anything else left out.
TEST(DisplayLayoutChoices, KeepsEachWindowsNameAndDropsTheRest)
{
    const DisplayLayoutChoices read =
        decodeSetting<DisplayLayoutChoicesCodec>(R"({"page":"digits","second-screen/HDMI-1":"clock","x":3})");
    EXPECT_EQ(read.byWindow, (std::map<std::string, std::string>{{"page", "digits"}, {"second-screen/HDMI-1", "clock"}}));
    EXPECT_EQ(encodeSetting<DisplayLayoutChoicesCodec>(read), R"({"page":"digits","second-screen/HDMI-1":"clock"})");
    EXPECT_TRUE(decodeSetting<DisplayLayoutChoicesCodec>("not json").byWindow.empty());
}

TEST(ChimeSettings, TheControllerFollowsTheChimeAndDisplaysTheirOptionAtTheDevicesVolume)
{
    const struct {
        std::map<std::string, PreferenceValue> stored;
        ChimeSettings controller;
        ChimeSettings display;
    } cases[] = {
        {{}, {true, 80}, {false, 80}},
        {{{"chime", std::string(R"({"on":false,"volume":30})")}, {"display_options", std::string(R"({"chime":true})")}},
         {false, 30},
         {true, 30}},
        {{{"chime", std::string(R"({"volume":55})")}, {"display_options", std::string(R"({"show_clock":true})")}},
         {true, 55},
         {false, 55}},
    };
    for (const auto& c : cases) {
        bool failWrites = false;
        state::Container container{
            {state::overrideWithValue(sharedPrefsProvider, pacelark::testing::openMemoryStore(c.stored, &failWrites))}};
        EXPECT_EQ(state::read(container, controllerChimeProvider), c.controller);
        EXPECT_EQ(state::read(container, displayChimeProvider), c.display);
    }
}
