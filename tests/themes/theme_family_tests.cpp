// The three themes' forms: generator settings, page settings, and the theme state's rules.
#include "themes/app_theme.h"
#include "themes/color/contrast.h"
#include "themes/color/scheme_generator.h"
#include "themes/theme_forms.h"
#include "themes/theme_state.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <memory>

namespace pacelark {
namespace {

using namespace std::chrono_literals;

struct FamilyCase {
    std::string formName;  // as in color::testing::productThemeForms()
    ThemeFamily family;
    bool dark;
};

const std::vector<FamilyCase> kFamilies{
    {"default light", ThemeFamily::standard, false}, {"default dark", ThemeFamily::standard, true},
    {"warning light", ThemeFamily::warning, false},  {"warning dark", ThemeFamily::warning, true},
    {"overtime light", ThemeFamily::overtime, false}, {"overtime dark", ThemeFamily::overtime, true},
};

const ThemeForm& formOf(const AppTheme& theme, bool dark)
{
    return dark ? theme.dark() : theme.light();
}

std::shared_ptr<const AppTheme> themeOf(ThemeFamily family)
{
    switch (family) {
    case ThemeFamily::warning:
        return std::make_shared<WarningAppTheme>();
    case ThemeFamily::overtime:
        return std::make_shared<OvertimeAppTheme>();
    case ThemeFamily::standard:
        break;
    }
    return std::make_shared<AppTheme>();
}

TEST(ThemeForms, EachFormIsGeneratedFromItsKeyColourWithItsPageSettings)
{
    for (const auto& form : color::testing::productThemeForms()) {
        const auto c = *std::find_if(kFamilies.begin(), kFamilies.end(),
                                     [&](const FamilyCase& f) { return f.formName == form.name; });
        const auto theme = themeOf(c.family);
        const ThemeForm& built = formOf(*theme, c.dark);
        const color::ColorScheme expected = color::generateScheme(form.options, form.dark);
        SCOPED_TRACE(form.name);
        EXPECT_EQ(built.family, c.family);
        EXPECT_EQ(built.dark(), c.dark);
        EXPECT_EQ(built.scheme.primary, expected.primary);
        EXPECT_EQ(built.scheme.primaryContainer, expected.primaryContainer);
        EXPECT_EQ(built.scheme.surface, expected.surface);
        EXPECT_EQ(built.scheme.onSurface, expected.onSurface);

        const auto& s = built.scheme;
        const bool timerTheme = c.family != ThemeFamily::standard;
        const QColor page = timerTheme ? s.primaryContainer : c.dark ? s.surfaceContainerLowest : s.surface;
        EXPECT_EQ(built.pageBackground, page);
        EXPECT_EQ(built.appBarBackground, timerTheme ? s.primaryContainer : s.surface);
        EXPECT_EQ(built.appBarForeground, timerTheme ? s.onPrimaryContainer : s.onSurface);
        EXPECT_GE(color::contrastRatio(built.appBarForeground, built.appBarBackground), 4.5);
        // What is drawn on the page reads there.
        EXPECT_GE(color::contrastRatio(built.pageForeground, built.pageBackground), 4.5);
        EXPECT_GE(color::contrastRatio(built.pageAccent, built.pageBackground), 3.0);
        if (!timerTheme) {
            EXPECT_EQ(built.pageAccent, s.primary);
        }
        EXPECT_EQ(built.divider, c.dark ? QColor(255, 255, 255, 31) : QColor(0, 0, 0, 31));
        EXPECT_EQ(built.interaction.hover.rgb(), s.primary.rgb());
        EXPECT_EQ(built.interaction.splash.rgb(), s.primary.rgb());
        EXPECT_EQ(built.density, VisualDensity::comfortable);
        EXPECT_TRUE(built.textField.filled && built.textField.outlined);
    }
}

TEST(ThemeForms, WarningReadsYellowAndOvertimeRed)
{
    for (bool dark : {false, true}) {
        const QColor warning = formOf(WarningAppTheme(), dark).pageBackground.toHsv();
        const QColor overtime = formOf(OvertimeAppTheme(), dark).pageBackground.toHsv();
        EXPECT_NEAR(warning.hsvHue(), 48, 12) << dark;
        EXPECT_TRUE(overtime.hsvHue() < 15 || overtime.hsvHue() > 345) << overtime.hsvHue();
    }
}

// A message to the speaker sits on a band that shows on the page (and on the page's colours
// swapped by a flash), with text that reads on it, in every form: the warning and overtime
// pages are their primary container, so the band cannot be that.
TEST(ThemeForms, TheMessageBandShowsOnEveryPageAndItsTextReads)
{
    for (const FamilyCase& c : kFamilies) {
        SCOPED_TRACE(c.formName);
        const ThemeForm form = buildThemeForm(c.family, c.dark);
        EXPECT_GE(color::contrastRatio(form.onMessageBand, form.messageBand), 4.5);
        EXPECT_GE(color::contrastRatio(form.messageBand, form.pageBackground), 1.2) << "the band shows";
        if (c.family != ThemeFamily::standard) {
            EXPECT_NE(form.messageBand, form.scheme.primaryContainer);
        }
    }
}

TEST(ThemeState, ModeNamesRoundTripAndAnythingElseIsSystem)
{
    const std::vector<std::pair<std::optional<std::string>, ThemeMode>> cases{
        {"system", ThemeMode::system}, {"light", ThemeMode::light}, {"dark", ThemeMode::dark},
        {std::nullopt, ThemeMode::system}, {"", ThemeMode::system}, {"Dark", ThemeMode::system},
        {"ThemeMode.dark", ThemeMode::system},
    };
    for (const auto& [text, mode] : cases)
        EXPECT_EQ(themeModeFromName(text), mode) << text.value_or("<absent>");
    for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark})
        EXPECT_EQ(themeModeFromName(std::string(themeModeName(mode))), mode);
}

TEST(ThemeState, CurrentThemeFollowsThePlatformOnlyInSystemMode)
{
    const auto theme = std::make_shared<AppTheme>();
    struct Case {
        ThemeMode mode;
        Brightness platform;
        bool dark;
    };
    for (const Case& c : {Case{ThemeMode::system, Brightness::light, false}, Case{ThemeMode::system, Brightness::dark, true},
                          Case{ThemeMode::light, Brightness::dark, false}, Case{ThemeMode::dark, Brightness::light, true}}) {
        const auto state = makeThemeState(theme, c.mode);
        EXPECT_EQ(&state->currentTheme(c.platform), c.dark ? &theme->dark() : &theme->light());
    }
}

// A paused timer of ten seconds with `left` remaining.
MTimerControllerPtr timerWith(Duration left)
{
    return std::make_shared<const MTimerController>(10s, left);
}

TEST(ThemeFromTimer, AboveAFifthTheVerySameStateComesBack)
{
    testing::FakeClock clock;
    const auto state = makeThemeState(std::make_shared<AppTheme>(), ThemeMode::dark);
    for (Duration left : {Duration(10s), Duration(2001ms)}) {
        EXPECT_EQ(themeFromTimer(*timerWith(left), state), state);
        EXPECT_EQ(themeFromTimer(*timerWith(left), state, false), state);
    }
}

TEST(ThemeFromTimer, WarningAndOvertimeAreLightOnDisplaysAndInTheUsersModeOnRows)
{
    testing::FakeClock clock;
    struct Case {
        Duration left;
        ThemeFamily family;
    };
    for (ThemeMode userMode : {ThemeMode::dark, ThemeMode::system}) {
        const auto user = makeThemeState(std::make_shared<AppTheme>(), userMode);
        for (const Case& c : {Case{2s, ThemeFamily::warning}, Case{1ms, ThemeFamily::warning},
                              Case{0s, ThemeFamily::overtime}, Case{-5s, ThemeFamily::overtime}}) {
            const auto display = themeFromTimer(*timerWith(c.left), user);
            const auto row = themeFromTimer(*timerWith(c.left), user, false);
            EXPECT_EQ(display->theme()->family(), c.family);
            EXPECT_EQ(row->theme()->family(), c.family);
            EXPECT_EQ(display->mode(), ThemeMode::light);
            EXPECT_EQ(row->mode(), userMode);
            if (userMode == ThemeMode::dark) {
                // Whatever the platform says: the display shows light, the row dark.
                EXPECT_FALSE(display->currentTheme(Brightness::dark).dark());
                EXPECT_TRUE(row->currentTheme(Brightness::light).dark());
            }
        }
    }
}

TEST(ThemeFromTimer, ARunningTimerTurnsAsTheClockPassesItsPhases)
{
    testing::FakeClock clock;
    const auto user = makeThemeState(std::make_shared<AppTheme>(), ThemeMode::light);
    const auto running = MTimerController(10s).playing();
    EXPECT_EQ(themeFromTimer(*running, user), user);
    clock.advance(8s);
    EXPECT_EQ(themeFromTimer(*running, user)->theme()->family(), ThemeFamily::warning);
    clock.advance(2s);
    EXPECT_EQ(themeFromTimer(*running, user)->theme()->family(), ThemeFamily::overtime);
    // Stopped in overtime, it keeps the overtime theme.
    const auto stopped = running->paused();
    clock.advance(60s);
    EXPECT_EQ(themeFromTimer(*stopped, user)->theme()->family(), ThemeFamily::overtime);
}

}  // namespace
}  // namespace pacelark
