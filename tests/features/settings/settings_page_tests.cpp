// The settings page over real providers: what it shows, the theme-mode choice, its links and
// its colours.
#include "features/core/app_scope.h"
#include "features/core/dialog_service.h"
#include "services/database/clock_sync.h"
#include "support/clock_only_database.h"
#include "support/qml_scene.h"
#include "features/theme/scheme_colors.h"
#include "features/settings/settings_links.h"
#include "features/settings/settings_theme.h"
#include "services/app_info/app_info.h"
#include "services/providers/default_database.h"
#include "services/platform/url_launcher.h"
#include "support/event_loop.h"
#include "themes/fake_platform_brightness.h"
#include "themes/memory_preferences.h"
#include "support/recording_navigation.h"
#include "support/recording_chime_player.h"
#include "themes/theme_provider.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace pacelark {
namespace {

using testing::QmlScene;
using testing::waitUntil;

// Remembers every link it is handed.
class RecordingLauncher final : public UrlLauncher {
public:
    bool launch(const QUrl& url, LaunchMode mode) override
    {
        launched.emplace_back(url.toString(), mode);
        return true;
    }
    std::vector<std::pair<QString, LaunchMode>> launched;
};

struct SettingsFixture {
    explicit SettingsFixture(std::map<std::string, PreferenceValue> stored = {},
                             Brightness platformBrightness = Brightness::light)
        : store(testing::openMemoryStore(std::move(stored), &failWrites)),
          platform(std::make_shared<testing::FakePlatformBrightness>(platformBrightness))
    {
        AppScope::install(&container, &navigation);
        scene = std::make_unique<QmlScene>("SettingsPage { anchors.fill: parent }", QSize(480, 1300));
    }
    ~SettingsFixture()
    {
        scene.reset();
        AppScope::install(nullptr, nullptr);
    }

    QQuickItem* item(const char* name) const { return scene->find(name); }
    QString text(const char* tile, const char* part) const
    {
        QQuickItem* found = item(tile);
        for (QQuickItem* child : scene->items()) {
            if (child->objectName() == QLatin1String(part) && found->isAncestorOf(child))
                return child->property(std::string(part) == "tileIcon" ? "name" : "text").toString();
        }
        return "<none>";
    }
    QColor listBackground() const { return colors()->value("listBackground").value<QColor>(); }
    SchemeColors* colors() const
    {
        return scene->find<QObject>("settingsPage")->findChild<SchemeColors*>();
    }

    bool failWrites = false;
    std::shared_ptr<PreferencesStore> store;
    std::shared_ptr<testing::FakePlatformBrightness> platform;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    state::Container container{{
        state::overrideWithValue(sharedPrefsProvider, store),
        state::overrideWithValue(packageInfoProvider, AppInfo{"2.10.0-beta+7", "0417"}),
        state::overrideWithValue(defaultDatabaseProvider, RunDatabase{}),
        state::overrideWithValue(platformBrightnessSourceProvider, std::shared_ptr<PlatformBrightness>(platform)),
        state::overrideWithValue(urlLauncherProvider, std::shared_ptr<UrlLauncher>(launcher)),
    }};
    testing::RecordingNavigation navigation;
    std::unique_ptr<QmlScene> scene;
};

TEST(SettingsPage, ShowsItsSectionsAndTilesInOrder)
{
    SettingsFixture f;
    std::vector<std::pair<qreal, QString>> sections;
    for (QQuickItem* child : f.scene->items()) {
        if (child->objectName() == "sectionTitle")
            sections.emplace_back(child->mapToScene({0, 0}).y(), child->property("text").toString());
    }
    std::sort(sections.begin(), sections.end());
    QStringList titles;
    for (const auto& section : sections)
        titles << section.second;
    EXPECT_EQ(titles, (QStringList{"Theme", "Display", "Branding", "Sound", "Cloud connection", "Remote control",
                                   "Contact & Support", "About"}));

    struct Tile {
        const char* name;
        QString icon;
        QString title;
        QString subtitle;
    };
    const std::vector<Tile> tiles{
        {"themeModeTile", "dark_mode", "Theme Mode", "System"},
        {"displayChimeTile", "notifications", "Chime on this display",
         "At the wrap-up and at zero, at the volume set under Sound."},
        {"chimeTile", "notifications_active", "Chime at the wrap-up and at zero", "When this computer runs the timers."},
        {"cloudConnectionTile", "cloud", "Database", "This computer only"},
        {"remoteControlTile", "settings_remote", "Remote control and web display",
         "Off. When on, control surfaces on the local network drive this controller and browsers show its timer."},
        {"websiteTile", "language", "Website", ""},
        {"contactSupportTile", "contact_support", "Contact Support",
         "Have and issue or question? We'll do our best to help you out."},
        {"sendFeedbackTile", "feedback", "Send Feedback", "Find a bug? Have an idea for a feature? Let us know!"},
        {"termsOfUseTile", "handshake", "Terms of Use", ""},
        {"privacyPolicyTile", "policy", "Privacy Policy", ""},
        {"versionTile", "", "Version", "2.10.0-beta+7"},
        {"buildNumberTile", "", "Build Number", "0417"},
    };
    qreal previousY = -1;
    for (const Tile& tile : tiles) {
        SCOPED_TRACE(tile.name);
        QQuickItem* item = f.item(tile.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(f.text(tile.name, "tileIcon"), tile.icon);
        EXPECT_EQ(f.text(tile.name, "tileTitle"), tile.title);
        EXPECT_EQ(f.text(tile.name, "tileSubtitle"), tile.subtitle);
        const qreal y = item->mapToScene({0, 0}).y();
        EXPECT_GT(y, previousY) << "tiles are laid out in this order";
        previousY = y;
    }
}

// Answers the next radio-list dialog: records what it offered, then chooses `label` (or
// dismisses it when `label` is empty).
struct DialogAnswer {
    explicit DialogAnswer(QString label) : label_(std::move(label))
    {
        connection_ = QObject::connect(&DialogService::instance(), &DialogService::requestOpened,
                                       [this](DialogRequest* request) {
                                           offered = request->labels();
                                           selected = request->currentIndex() >= 0 ? offered.at(request->currentIndex()) : "";
                                           if (label_.isEmpty())
                                               request->dismiss();
                                           else
                                               request->choose(static_cast<int>(offered.indexOf(label_)));
                                       });
    }
    ~DialogAnswer() { QObject::disconnect(connection_); }
    QStringList offered;
    QString selected;

private:
    QString label_;
    QMetaObject::Connection connection_;
};

TEST(SettingsPage, ThemeModeShowsTheStoredModeAndTheDialogStoresTheChoice)
{
    struct Case {
        std::optional<std::string> stored;
        QString shown;
        QString choice;  // empty: dismissed
        std::optional<std::string> storedAfter;
    };
    const std::vector<Case> cases{
        {std::nullopt, "System", "Dark", "dark"},
        {"light", "Light", "System", "system"},
        {"dark", "Dark", "Light", "light"},
        {"dark", "Dark", "Dark", "dark"},
        {"neon", "System", "", "neon"},
        {std::nullopt, "System", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString() + " -> " + c.choice.toStdString());
        std::map<std::string, PreferenceValue> stored;
        if (c.stored)
            stored["theme_mode"] = *c.stored;
        SettingsFixture f(stored);
        EXPECT_EQ(f.text("themeModeTile", "tileSubtitle"), c.shown);

        DialogAnswer answer(c.choice);
        f.scene->click(f.item("themeModeTile"));
        ASSERT_TRUE(waitUntil([&] { return !answer.offered.isEmpty(); }));
        EXPECT_EQ(answer.offered, (QStringList{"Light", "Dark", "System"}));
        EXPECT_EQ(answer.selected, c.shown);
        if (c.choice.isEmpty()) {
            testing::drainEvents();
        } else {
            ASSERT_TRUE(waitUntil([&] { return f.text("themeModeTile", "tileSubtitle") == c.choice; }));
        }
        EXPECT_EQ(f.store->getString("theme_mode"), c.storedAfter);
        EXPECT_EQ(f.text("themeModeTile", "tileSubtitle"), c.choice.isEmpty() ? c.shown : c.choice);
    }
}

TEST(SettingsPage, EachLinkIsHandedToTheLauncherWithoutWaiting)
{
    SettingsFixture f;
    const ProductAddresses addresses = productAddresses();
    const QString site = addresses.website;
    const QString mail = "mailto:" + addresses.supportEmail;
    const std::vector<std::tuple<const char*, QString, LaunchMode>> links{
        {"websiteTile", site, LaunchMode::platformDefault},
        {"contactSupportTile", mail + "?subject=Support", LaunchMode::platformDefault},
        {"sendFeedbackTile", mail + "?subject=Feedback", LaunchMode::platformDefault},
        {"termsOfUseTile", site + "/tos", LaunchMode::inAppWebView},
        {"privacyPolicyTile", site + "/privacy", LaunchMode::inAppWebView},
    };
    for (const auto& [tile, url, mode] : links) {
        f.launcher->launched.clear();
        f.scene->click(f.item(tile));
        ASSERT_EQ(f.launcher->launched.size(), 1u) << tile;
        EXPECT_EQ(f.launcher->launched[0].first, url) << tile;
        EXPECT_EQ(f.launcher->launched[0].second, mode) << tile;
    }
    f.launcher->launched.clear();
    f.scene->click(f.item("versionTile"));
    f.scene->click(f.item("buildNumberTile"));
    EXPECT_TRUE(f.launcher->launched.empty());
    EXPECT_TRUE(f.navigation.locations.isEmpty());
}

TEST(SettingsLinks, AreBuiltFromTheAddressesWithSubjectsAndPages)
{
    const std::vector<std::pair<ProductAddresses, QStringList>> cases{
        {{"https://example.org", "help@example.org"},
         {"https://example.org", "mailto:help@example.org?subject=Support", "mailto:help@example.org?subject=Feedback",
          "https://example.org/tos", "https://example.org/privacy"}},
        {{"https://example.org/app/", "a.b@example.org"},
         {"https://example.org/app/", "mailto:a.b@example.org?subject=Support",
          "mailto:a.b@example.org?subject=Feedback", "https://example.org/app/tos",
          "https://example.org/app/privacy"}},
    };
    for (const auto& [addresses, expected] : cases) {
        const SettingsLinks links = settingsLinks(addresses);
        EXPECT_EQ((QStringList{links.website.toString(), links.contactSupport.toString(), links.sendFeedback.toString(),
                               links.termsOfUse.toString(), links.privacyPolicy.toString()}),
                  expected);
    }
}

TEST(SettingsPage, TheListTakesTheDarkColoursWhenTheThemeInEffectIsDark)
{
    SettingsFixture f;
    const ThemeStatePtr user = state::read(f.container, themeProvider);
    const SettingsColors light = settingsTheme(user->light());
    const SettingsColors dark = settingsTheme(user->dark());
    EXPECT_EQ(f.listBackground(), light.listBackground);
    EXPECT_EQ(f.colors()->value("sectionTitle").value<QColor>(), user->light().scheme.primary);
    testing::QmlScene::saveShot(f.scene->grab(), "settings-light");

    f.platform->set(Brightness::dark);
    ASSERT_TRUE(waitUntil([&] { return f.listBackground() == dark.listBackground; }));
    EXPECT_EQ(f.colors()->value("sectionBackground").value<QColor>(), user->dark().scheme.surfaceContainer);
    EXPECT_EQ(f.colors()->value("tileTitle").value<QColor>(), user->dark().scheme.onSurface);
    const QImage shot = f.scene->grab();
    testing::QmlScene::saveShot(shot, "settings-dark");
    EXPECT_EQ(shot.pixelColor(4, shot.height() - 4).rgb(), dark.listBackground.rgb());
}

// The display options: a click on a row or on its switch turns the option on or off, the row
// shows it and the device keeps it, other members of the stored text left as they were.
TEST(SettingsPage, TheDisplayOptionsTurnOnAndOffAndAreKept)
{
    SettingsFixture f({{"display_options", std::string(R"({"from_a_newer_version":1})")}});
    auto switchOf = [&](const char* tile) {
        for (QQuickItem* child : f.scene->items()) {
            if (child->objectName() == "tileSwitch" && f.item(tile)->isAncestorOf(child))
                return child;
        }
        return static_cast<QQuickItem*>(nullptr);
    };
    ASSERT_NE(switchOf("showClockTile"), nullptr);
    EXPECT_FALSE(switchOf("showClockTile")->property("checked").toBool());

    f.scene->click(f.item("showClockTile"));
    ASSERT_TRUE(waitUntil([&] { return switchOf("showClockTile")->property("checked").toBool(); }));
    ASSERT_TRUE(waitUntil([&] { return f.store->getString("display_options").value_or("").find("show_clock") != std::string::npos; }));
    EXPECT_EQ(*f.store->getString("display_options"), R"({"show_clock":true,"from_a_newer_version":1})");

    f.scene->click(switchOf("neverFlashTile"));
    ASSERT_TRUE(waitUntil([&] { return switchOf("neverFlashTile")->property("checked").toBool(); }));
    f.scene->click(f.item("showClockTile"));
    ASSERT_TRUE(waitUntil([&] { return !switchOf("showClockTile")->property("checked").toBool(); }));
    ASSERT_TRUE(waitUntil([&] {
        return f.store->getString("display_options") == std::optional<std::string>(R"({"never_flash":true,"from_a_newer_version":1})");
    }));

    EXPECT_FALSE(switchOf("displayChimeTile")->property("checked").toBool());
    f.scene->click(f.item("displayChimeTile"));
    ASSERT_TRUE(waitUntil([&] { return switchOf("displayChimeTile")->property("checked").toBool(); }));
    ASSERT_TRUE(waitUntil([&] {
        return f.store->getString("display_options") ==
               std::optional<std::string>(R"({"never_flash":true,"chime":true,"from_a_newer_version":1})");
    }));

    EXPECT_FALSE(switchOf("displayPlanTile")->property("checked").toBool()) << "the plan is off by default";
    f.scene->click(f.item("displayPlanTile"));
    ASSERT_TRUE(waitUntil([&] { return switchOf("displayPlanTile")->property("checked").toBool(); }));
    ASSERT_TRUE(waitUntil([&] {
        return f.store->getString("display_options") ==
               std::optional<std::string>(R"({"never_flash":true,"chime":true,"show_plan":true,"from_a_newer_version":1})");
    }));
}

// How close to the plan still reads "On time": 30 s until set, kept on the device, left out of
// the stored text while it holds its default.
TEST(SettingsPage, TheOnTimeToleranceIsSetInStepsAndKept)
{
    SettingsFixture f;
    QQuickItem* box = f.item("onTimeToleranceBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->property("value").toInt(), 30);
    f.scene->click(box);
    ASSERT_TRUE(waitUntil([&] { return box->hasActiveFocus() || box->property("activeFocus").toBool(); }));
    f.scene->key(Qt::Key_Up);
    ASSERT_TRUE(waitUntil([&] { return f.store->getString("plan_options") == std::optional<std::string>(R"({"on_time_tolerance":35000})"); }));
    EXPECT_EQ(box->property("value").toInt(), 35);
    f.scene->key(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return f.store->getString("plan_options") == std::optional<std::string>("{}"); }));
}

// The chime: the switch turns it off and on, the slider sets the volume by key and by pointer,
// each kept with the other members of the stored text; letting go of the slider plays the
// wrap-up chime at the new volume, and only then.
TEST(SettingsPage, TheChimeSwitchAndVolumeAreKeptAndLettingGoOfTheSliderPlaysASample)
{
    testing::RecordingChimePlayer player;
    SettingsFixture f({{"chime", std::string(R"({"volume":40,"tone":"bell"})")}});
    const auto stored = [&](const std::string& text) {
        return waitUntil([&] { return f.store->getString("chime") == std::optional<std::string>(text); });
    };
    QQuickItem* slider = f.item("tileSlider");
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(waitUntil([&] { return slider->property("value").toDouble() == 40.0; }));
    EXPECT_EQ(f.text("chimeVolumeTile", "tileValue"), "40%");

    f.scene->click(f.item("chimeTile"));
    ASSERT_TRUE(stored(R"({"on":false,"volume":40,"tone":"bell"})"));

    // From the switch's row, Tab reaches the slider; a key moves it, and the key let go sounds it.
    f.item("chimeTile")->forceActiveFocus();
    f.scene->key(Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return slider->hasActiveFocus(); }));
    f.scene->key(Qt::Key_Right);
    ASSERT_TRUE(stored(R"({"on":false,"volume":45,"tone":"bell"})"));
    EXPECT_TRUE(waitUntil([&] { return f.text("chimeVolumeTile", "tileValue") == "45%"; }));
    ASSERT_TRUE(waitUntil([&] { return player.played.size() == 1u; })) << "the sample plays whether the chime is on or off";
    EXPECT_EQ(player.played[0].kind, ChimeKind::wrapUp);
    EXPECT_DOUBLE_EQ(player.played[0].volume, 0.45);

    // A press near the start of the groove, then letting go there.
    const QPointF nearStart = slider->mapToScene({slider->width() * 0.1, slider->height() / 2});
    QTest::mousePress(f.scene->window(), Qt::LeftButton, {}, nearStart.toPoint());
    testing::drainEvents();
    EXPECT_EQ(player.played.size(), 1u) << "nothing plays while the slider is held";
    QTest::mouseRelease(f.scene->window(), Qt::LeftButton, {}, nearStart.toPoint());
    const int volume = qRound(slider->property("value").toDouble());
    EXPECT_LT(volume, 20);
    ASSERT_TRUE(stored(R"({"on":false,"volume":)" + std::to_string(volume) + R"(,"tone":"bell"})"));
    ASSERT_TRUE(waitUntil([&] { return player.played.size() == 2u; }));
    EXPECT_DOUBLE_EQ(player.played[1].volume, volume / 100.0);

    f.scene->click(f.item("chimeTile"));
    ASSERT_TRUE(stored(R"({"volume":)" + std::to_string(volume) + R"(,"tone":"bell"})"));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(slider);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Chime volume");
}

}  // namespace

// The clock tile says how far this computer's clock is off, and only when it is.
TEST(SettingsPage, TheClockTileSaysHowFarThisComputersClockIsOffAndOnlyThen)
{
    testing::ClockOnlyDatabase database;
    auto sync = std::make_unique<db::ClockSync>(database, db::ClockSync::Other::cloudDatabase);
    sync->install();
    database.answer(std::chrono::milliseconds(300), std::chrono::milliseconds(2));
    SettingsFixture f;
    ASSERT_NE(f.item("clockOffsetTile"), nullptr);
    EXPECT_FALSE(f.item("clockOffsetTile")->isVisible()) << "0.3 s is close enough to say nothing";

    database.answer(std::chrono::milliseconds(4200), std::chrono::milliseconds(2));
    database.answer(std::chrono::milliseconds(4200), std::chrono::milliseconds(2));
    ASSERT_TRUE(waitUntil([&] { return f.item("clockOffsetTile")->isVisible(); }));
    EXPECT_EQ(f.text("clockOffsetTile", "tileSubtitle"),
              "This computer's clock is 4.2 s ahead of the cloud database's. Pacelark corrects for it.");

    sync.reset();
    EXPECT_TRUE(waitUntil([&] { return !f.item("clockOffsetTile")->isVisible(); })) << "no correction, nothing to say";
}

}  // namespace pacelark
