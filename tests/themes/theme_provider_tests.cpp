// The user's theme: stored mode, platform brightness, and setMode.
#include "fake_platform_brightness.h"
#include "memory_preferences.h"
#include "themes/theme_provider.h"

#include <gtest/gtest.h>

namespace pacelark {
namespace {

using testing::drainEvents;

struct Fixture {
    explicit Fixture(std::map<std::string, PreferenceValue> stored = {})
        : store(testing::openMemoryStore(std::move(stored), &failWrites))
    {
    }
    bool failWrites = false;
    std::shared_ptr<PreferencesStore> store;
    std::shared_ptr<testing::FakePlatformBrightness> platform = std::make_shared<testing::FakePlatformBrightness>();
    state::Container container{{state::overrideWithValue(sharedPrefsProvider, store),
                                state::overrideWithValue(platformBrightnessSourceProvider,
                                                         std::shared_ptr<PlatformBrightness>(platform))}};

    // The form a view would show now, as the window computes it.
    const ThemeForm& shown()
    {
        keep = state::read(container, themeProvider);
        return keep->currentTheme(state::read(container, platformBrightnessProvider));
    }
    ThemeStatePtr keep;
};

TEST(ThemeProvider, NoStoredModeIsSystemAndTheFormFollowsThePlatform)
{
    Fixture f;
    auto watching = state::listen(f.container, themeProvider, [](auto*, auto&) {});
    auto following = state::listen(f.container, platformBrightnessProvider, [](auto*, auto&) {});
    EXPECT_EQ(state::read(f.container, themeProvider)->mode(), ThemeMode::system);
    EXPECT_FALSE(f.shown().dark());
    f.platform->set(Brightness::dark);
    drainEvents();
    EXPECT_TRUE(f.shown().dark());
    f.platform->set(Brightness::light);
    drainEvents();
    EXPECT_FALSE(f.shown().dark());
}

TEST(ThemeProvider, StoredTextsGiveTheirModeAndUnknownTextsSystem)
{
    const std::vector<std::pair<std::string, ThemeMode>> cases{
        {"light", ThemeMode::light}, {"dark", ThemeMode::dark}, {"system", ThemeMode::system},
        {"sepia", ThemeMode::system}, {"", ThemeMode::system},
    };
    for (const auto& [text, mode] : cases) {
        Fixture f({{"theme_mode", text}});
        EXPECT_EQ(state::read(f.container, themeProvider)->mode(), mode) << text;
    }
}

TEST(ThemeProvider, SetModeDarkStoresDarkAndShowsDarkWhateverThePlatform)
{
    Fixture f;
    std::vector<ThemeMode> seen;
    auto watching = state::listen(f.container, themeProvider, [&](auto*, const ThemeStatePtr& s) { seen.push_back(s->mode()); });
    auto following = state::listen(f.container, platformBrightnessProvider, [](auto*, auto&) {});
    state::readNotifier(f.container, themeProvider)->setMode(ThemeMode::dark);
    ASSERT_TRUE(testing::waitUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<ThemeMode>{ThemeMode::dark});
    EXPECT_EQ(f.store->getString("theme_mode"), "dark");
    for (Brightness platform : {Brightness::light, Brightness::dark, Brightness::light}) {
        f.platform->set(platform);
        drainEvents();
        EXPECT_TRUE(f.shown().dark());
    }
}

}  // namespace
}  // namespace pacelark
