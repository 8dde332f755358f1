// The display page over the embedded database: following a controller document written by
// another device, the timer's themes, loading and errors, full screen and the wake lock.
#include "display_fixture.h"
#include "features/theme/theme_resolver.h"
#include "features/timer_face/timer_display_state.h"
#include "models/controller_model.h"
#include "services/share/client/controller_locations.h"
#include "services/preferences/preference_keys.h"
#include "services/preferences/preferences_provider.h"
#include "support/event_loop.h"
#include "support/fake_clock.h"
#include "themes/app_theme.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <tuple>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::DisplayFixture;
using pacelark::testing::FakeClock;
using pacelark::testing::QmlScene;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

// Runs the display page against the embedded database, with a fake clock in place of real time,
// and plays the other device by writing the controller's record and its cues document. The path
// under test is document, view model, QML items: a write reaches the page through the event loop,
// so tests poll with `waitUntil` for what must happen and drain the events before asserting that
// something did not. Phases follow from the record's start and stop and the clock, with the cues
// able to move their thresholds. The fixture's database can also hold reads back or announce a
// lost listen, which puts the page into its loading, error and reconnecting states on demand.
const std::string kDoc = "controllers/abc123";

// Writes the record the way a controller would, through the model's own `toMap`. Elapsed time is
// given by placing the start in the past: 5 min started 1 min ago shows 04:00.
db::Json timer(Duration duration, std::optional<Instant> started = std::nullopt,
               std::optional<Instant> stopped = std::nullopt, std::optional<Duration> remaining = std::nullopt)
{
    return MTimerController(duration, remaining, started, stopped).toMap();
}

// Unpacks the theme from the view model's QML property, so tests see the theme that the page binds
// to.
ThemeStatePtr shownTheme(const DisplayFixture& display)
{
    return themeStateFromQml(display.viewModel()->property("theme"));
}

// False while no theme is set, so it can be polled from the start. The mode compared is the one
// held in the state: with no preference stored the tests expect `system`, not the light or dark it
// resolves to.
bool showsFamily(const DisplayFixture& display, ThemeFamily family, ThemeMode mode)
{
    const ThemeStatePtr theme = shownTheme(display);
    return theme && theme->theme()->family() == family && theme->mode() == mode;
}

// The marker makes a missing item differ from an item with empty text, and it shows up in the
// failure message.
QString textOf(QQuickItem* item)
{
    return item ? item->property("text").toString() : QString("<missing>");
}

// Absent and hidden both count as not shown, because some parts of the page are removed and others
// stay in place unseen.
bool shown(const DisplayFixture& display, const char* name)
{
    QQuickItem* item = display.find(name);
    return item && item->isVisible();
}

// Waits until the page has faded to the form's page background.
bool fadedTo(const DisplayFixture& display, const ThemeForm& form)
{
    // Compares with the exact end colour, so a colour halfway through the fade does not pass. The
    // result must be checked by the caller, since a timeout returns false.
    return waitUntil([&] { return display.colour("pageBackground") == form.pageBackground; });
}

}  // namespace

TEST(DisplayPage, FollowsTheControllerDocumentWrittenByAnotherDevice)
{
    FakeClock clock;
    DisplayFixture display;
    display.cloud.put(kDoc, timer(5min));
    display.open("abc123");
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "05:00"; }));
    QQuickItem* shown = display.find("displayTimer");
    EXPECT_DOUBLE_EQ(shown->property("fraction").toDouble(), 1.0) << "a timer never started shows a full ring";
    EXPECT_TRUE(shown->property("showArc").toBool());
    EXPECT_TRUE(showsFamily(display, ThemeFamily::standard, ThemeMode::system));
    QmlScene::saveShot(display.scene->grab(), "display-stopped");

    // Recording begins after the first load, whose loading status is legitimate and would fail the
    // check at the end.
    display.recordStatuses();
    // The start is the present instant, so the 2 s that follow are the whole elapsed time: 300 - 2
    // gives 04:58.
    display.cloud.put(kDoc, timer(5min, clock.now()));
    clock.advance(2s);
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "04:58"; }));
    EXPECT_TRUE(shown->property("refreshing").toBool());

    // Stopping 2 s after the start keeps the text at 04:58, so the end of `refreshing` is what
    // tells that the pause has arrived.
    display.cloud.put(kDoc, timer(5min, clock.now() - 2s, clock.now()));
    ASSERT_TRUE(waitUntil([&] { return !display.find("displayTimer")->property("refreshing").toBool(); }));
    // Were the timer still running, it would read 04:48 after this.
    clock.advance(10s);
    pacelark::testing::drainEvents();
    EXPECT_EQ(display.timerText(), "04:58") << "paused";
    // Two documents were written since recording began. Without this count the loop below would
    // also pass on an empty list.
    EXPECT_GE(display.statuses.size(), 2u);
    for (const int status : display.statuses)
        EXPECT_EQ(status, AsyncStatus::Ready) << "a new document shows no loading";
}

TEST(DisplayPage, InDarkModeTurnsToTheLightWarningThenOvertimeTheme)
{
    FakeClock clock;
    DisplayFixture display;
    display.store(preference_keys::themeMode, "dark");
    display.cloud.put(kDoc, timer(100s, clock.now()));
    display.open("abc123");
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "01:40"; }));
    EXPECT_TRUE(showsFamily(display, ThemeFamily::standard, ThemeMode::dark));
    const AppTheme standard;
    ASSERT_TRUE(fadedTo(display, standard.dark()));
    QmlScene::saveShot(display.scene->grab(), "display-dark");

    // 21 s of 100 are left, one above the fifth. Draining gives a theme change that came too early
    // its chance to show, where waiting for the present theme would succeed at once.
    clock.advance(79s);
    pacelark::testing::drainEvents();
    EXPECT_TRUE(showsFamily(display, ThemeFamily::standard, ThemeMode::dark)) << "21 % left";
    // Exactly 20 s left already counts as the warning, so the boundary belongs to the later phase.
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return showsFamily(display, ThemeFamily::warning, ThemeMode::light); }));
    const WarningAppTheme warning;
    ASSERT_TRUE(fadedTo(display, warning.light()));
    EXPECT_EQ(display.colour("appBarBackground"), warning.light().appBarBackground);
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "00:20"; }));
    QmlScene::saveShot(display.scene->grab(), "display-warning");

    // At exactly zero the overtime theme is on, one second before the digits first read -00:01.
    clock.advance(20s);
    ASSERT_TRUE(waitUntil([&] { return showsFamily(display, ThemeFamily::overtime, ThemeMode::light); }));
    const OvertimeAppTheme overtime;
    ASSERT_TRUE(fadedTo(display, overtime.light()));
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "-00:01"; }));
    QmlScene::saveShot(display.scene->grab(), "display-overtime");
}

// The page's theme and the timer's text change in the same turn of the event loop, so no
// frame can show the first second of the warning or overtime phase in the theme before it,
// even when the view's refresh comes before the phase change is noticed (a late timer).
TEST(DisplayPage, TheWarningAndOvertimeThemesComeWithTheirFirstSecond)
{
    FakeClock clock;
    DisplayFixture display;
    display.cloud.put(kDoc, timer(100s, clock.now()));
    display.open("abc123");
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "01:40"; }));
    // The object that refreshes the digits, fetched so that the test can call its refresh at a
    // moment of its own choosing.
    auto* view = display.find("displayTimer")->findChild<TimerDisplayState*>();
    ASSERT_NE(view, nullptr);
    // What any frame drawn now would show.
    const auto frame = [&] {
        pacelark::testing::drainEvents();
        return std::pair(display.timerText(), shownTheme(display)->theme()->family());
    };

    // One phase change: how far to move the clock to stop just short of it, and the text and theme
    // expected on either side.
    struct Boundary {
        Duration untilJustBefore;
        QString lastSecond;
        QString firstSecond;
        ThemeFamily before;
        ThemeFamily after;
    };
    // A fifth of 100 s is left at 80 s; none at 100 s.
    const Boundary boundaries[] = {
        {80s - 1ms, "00:20", "00:19", ThemeFamily::standard, ThemeFamily::warning},
        {20s - 2ms, "00:00", "-00:00", ThemeFamily::warning, ThemeFamily::overtime},
    };
    // The rounds share one clock. The first stops at 79.999 s and steps 2 ms to 80.001 s, so the
    // second goes on by 20 s - 2 ms to 99.999 s and then crosses 100 s. Changing one step shifts
    // the one after it.
    for (const Boundary& b : boundaries) {
        SCOPED_TRACE(b.firstSecond.toStdString());
        clock.advance(b.untilJustBefore);
        // 20.001 s left reads 00:20 and 19.999 s reads 00:19; likewise 1 ms left reads 00:00 and 1
        // ms over reads -00:00.
        EXPECT_EQ(frame(), std::pair(b.lastSecond, b.before));
        // Past the boundary the view refreshes while the phase timer has not fired yet.
        clock.set(clock.now() + 2ms);
        // Plays the late timer: the refresh already sees a time past the boundary, but the phase
        // has not changed yet, so the view has to keep the old second.
        view->refresh();
        EXPECT_EQ(frame(), std::pair(b.lastSecond, b.before)) << "no new second in the old theme";
        // Adds no time, but lets the overdue phase timer run; the new theme and the new second
        // must then arrive together.
        clock.advance(0s);
        EXPECT_EQ(frame(), std::pair(b.firstSecond, b.after));
    }
}

TEST(DisplayPage, ShowsLoadingOnlyForTheFirstFetch)
{
    FakeClock clock;
    DisplayFixture display;
    display.cloud.put(kDoc, timer(90s));
    // Set before the page opens, so that its first read is caught and the loading state lasts as
    // long as the test needs.
    display.cloud.database->holdReads = true;
    display.open("abc123");
    ASSERT_TRUE(waitUntil([&] { return display.find("displayLoading") != nullptr; }));
    EXPECT_TRUE(display.find("displayLoading")->property("running").toBool());
    display.cloud.database->holdReads = false;
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "01:30"; }));
    // The loading item is removed from the page, not merely hidden, hence the comparison with
    // null.
    EXPECT_TRUE(waitUntil([&] { return display.find("displayLoading") == nullptr; }));
}

TEST(DisplayPage, RetryKeepsTheErrorUntilTheNewFetchEnds)
{
    FakeClock clock;
    DisplayFixture display;
    // No document has been written at this point, and that is what brings the page to its error.
    display.open("abc123");
    ASSERT_TRUE(waitUntil([&] { return display.find("errorBody") != nullptr; }));
    EXPECT_EQ(display.find("errorMessage")->property("text").toString(),
              "An unknown error occurred. Please check your connection or try again.");
    EXPECT_TRUE(display.find("fullScreenButton")->isVisible());
    EXPECT_TRUE(display.find("displayAppBar")->isVisible());
    QmlScene::saveShot(display.scene->grab(), "display-error");

    // With the document in place, the held read is all that stands between the error card and the
    // digits.
    display.cloud.put(kDoc, timer(42s));
    display.cloud.database->holdReads = true;
    // Taken before the click, so that a rise shows the retry has reached the database.
    const int operationsBefore = display.cloud.database->operations;
    display.recordStatuses();
    display.scene->click(display.find("retryButton"));
    // Without this wait the error card could still be there simply because the click had not been
    // handled, and the next check would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return display.cloud.database->operations > operationsBefore; }));
    pacelark::testing::drainEvents();
    EXPECT_NE(display.find("errorBody"), nullptr) << "the error card stays while the fetch runs";
    // The retry must not pass through a loading status, which would take the card away and bring
    // it back if the fetch failed again.
    for (const int status : display.statuses)
        EXPECT_EQ(status, AsyncStatus::Error);
    display.cloud.database->holdReads = false;
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "00:42"; }));
}

TEST(DisplayPage, FullScreenHidesTheAppBarAndLeavingRestoresTheWindow)
{
    FakeClock clock;
    DisplayFixture display;
    display.cloud.put(kDoc, timer(5min, clock.now() - 1min));
    display.open("abc123");
    QQuickWindow* window = display.scene->window();
    // Key presses go to the active window, so F11 and Escape below depend on this activation.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(waitUntil([&] { return !display.timerText().isEmpty(); }));
    // One and the same button enters and leaves full screen, with its icon telling which, so the
    // pointer stays good throughout.
    QQuickItem* toggle = display.find("fullScreenButton");
    EXPECT_EQ(toggle->property("iconName").toString(), "fullscreen");

    display.scene->click(toggle);
    // Asks the window itself, not the page's idea of it, because the change has to reach the
    // window.
    ASSERT_TRUE(waitUntil([&] { return window->windowStates().testFlag(Qt::WindowFullScreen); }));
    EXPECT_FALSE(display.find("displayAppBar")->isVisible());
    EXPECT_EQ(toggle->property("iconName").toString(), "fullscreen_exit");
    EXPECT_FALSE(toggle->property("tooltip").toString().isEmpty());
    pacelark::testing::drainEvents();
    QmlScene::saveShot(display.scene->grab(), "display-fullscreen");

    display.scene->click(toggle);
    ASSERT_TRUE(waitUntil([&] { return !window->windowStates().testFlag(Qt::WindowFullScreen); }));
    EXPECT_TRUE(display.find("displayAppBar")->isVisible());
    EXPECT_EQ(toggle->property("iconName").toString(), "fullscreen");

    // The keyboard path: F11 enters and Escape leaves, with the same effect on the window as the
    // button.
    display.scene->key(Qt::Key_F11);
    ASSERT_TRUE(waitUntil([&] { return window->windowStates().testFlag(Qt::WindowFullScreen); }));
    display.scene->key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !window->windowStates().testFlag(Qt::WindowFullScreen); }));

    display.scene->key(Qt::Key_F11);
    ASSERT_TRUE(waitUntil([&] { return window->windowStates().testFlag(Qt::WindowFullScreen); }));
    // The window outlives the page, so a page closed in full screen has to hand the window back in
    // its normal state.
    display.close();
    ASSERT_TRUE(waitUntil([&] { return !window->windowStates().testFlag(Qt::WindowFullScreen); }));
}

TEST(DisplayPage, TheFullScreenFlagFollowsTheWindowManager)
{
    FakeClock clock;
    DisplayFixture display;
    display.cloud.put(kDoc, timer(5min, clock.now() - 1min));
    display.open("abc123");
    QQuickWindow* window = display.scene->window();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(waitUntil([&] { return !display.timerText().isEmpty(); }));
    QQuickItem* toggle = display.find("fullScreenButton");
    // The page's flag, its app bar and its toggle all say whether it is full screen.
    const auto showsFullScreen = [&](bool on) {
        const auto expected = std::make_tuple(on, !on, QString(on ? "fullscreen_exit" : "fullscreen"));
        return waitUntil([&] {
            return std::make_tuple(display.viewModel()->property("fullScreen").toBool(),
                                   display.find("displayAppBar")->isVisible(),
                                   toggle->property("iconName").toString()) == expected;
        });
    };

    display.scene->click(toggle);
    ASSERT_TRUE(showsFullScreen(true));
    // Called on the window directly, past the page's own toggle, so the page can learn of it only
    // from the window.
    window->showNormal();  // as a window manager leaves full screen
    EXPECT_TRUE(showsFullScreen(false)) << "the app bar is back and the toggle offers full screen";

    window->showFullScreen();  // ... and enters it
    EXPECT_TRUE(showsFullScreen(true));
    // The toggle acts on the state the window is in, whoever brought it there. If it remembered
    // only its own clicks, this one would ask for full screen again.
    display.scene->click(toggle);
    EXPECT_TRUE(waitUntil([&] { return !window->windowStates().testFlag(Qt::WindowFullScreen); }))
        << "the toggle leaves a full screen the window manager entered";
    EXPECT_TRUE(showsFullScreen(false));
}

TEST(DisplayPage, HoldsTheWakeLockWhileOpen)
{
    FakeClock clock;
    DisplayFixture display;
    display.cloud.put(kDoc, timer(5min));
    display.open("abc123");
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "05:00"; }));
    EXPECT_TRUE(display.wakeLock->held);
    // The count may already be above one after opening, so the later check compares with this
    // value and not with a fixed number.
    const int enables = display.wakeLock->enables;
    EXPECT_GE(enables, 1);

    // A shorter timer changes the text as well, which gives the test something to wait for once
    // the page has taken the new record.
    display.cloud.put(kDoc, timer(4min));
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "04:00"; }));
    EXPECT_GT(display.wakeLock->enables, enables) << "asserted again at every build";

    display.close();
    // The lock is checked after the page is gone, since its release belongs to the closing.
    ASSERT_TRUE(waitUntil([&] { return display.page() == nullptr; }));
    EXPECT_FALSE(display.wakeLock->held);
}

// While the listen on the controller is lost the page keeps counting from its last record and
// says so in a corner, clear of the time: "Reconnecting…" while it tries again by itself,
// "Disconnected" once it has ended for good (nothing will bring it back by itself). The word
// goes as soon as the listen is live again. A loss of a moment says nothing.
TEST(DisplayPage, SaysReconnectingWhileTheListenIsLostAndKeepsCounting)
{
    FakeClock clock;
    DisplayFixture display;
    display.cloud.put(kDoc, timer(5min, clock.now()));
    display.open("abc123");
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "05:00"; }));
    // Looks the item up at every call, as it may come and go with the listen state. Null stands
    // for both absent and hidden.
    auto indicator = [&]() -> QQuickItem* {
        QQuickItem* shown = display.find("reconnectingIndicator");
        return shown && shown->isVisible() ? shown : nullptr;
    };
    EXPECT_EQ(indicator(), nullptr);

    // Reconnecting comes first and Failed second, each ended by a return to Live, so the second
    // round starts with no word showing.
    for (const auto& [lost, said] : {std::pair{db::ListenState::Reconnecting, QString::fromUtf8("Reconnecting\u2026")},
                                     std::pair{db::ListenState::Failed, QString("Disconnected")}}) {
        display.cloud.database->announceListenState(lost);
        // The loss must reach the page before the clock moves. Otherwise the page's delay would
        // begin after the 500 ms and the times below would not be measured from the loss.
        pacelark::testing::drainEvents();
        clock.advance(500ms);
        pacelark::testing::drainEvents();
        EXPECT_EQ(indicator(), nullptr) << "not for a moment's loss";
        // Now 1.5 s after the loss, so the delay before the word appears lies between 0.5 and 1.5
        // s.
        clock.advance(1s);
        ASSERT_TRUE(waitUntil([&] { return indicator() != nullptr; }));
        EXPECT_EQ(indicator()->findChild<QQuickItem*>("connectionIndicatorText")->property("text").toString(), said);
        const QRectF word = indicator()->mapRectToScene(indicator()->boundingRect());
        QQuickItem* time = display.find("displayTimer");
        EXPECT_FALSE(word.intersects(time->mapRectToScene(time->boundingRect()))) << "never over the time";
        // Kept to be compared after 10 s. No new record is written, so a change in the text can
        // only come from counting on with the last one.
        const QString before = display.timerText();
        clock.advance(10s);
        ASSERT_TRUE(waitUntil([&] { return display.timerText() != before; })) << "the time counts on";
        if (lost == db::ListenState::Failed)
            QmlScene::saveShot(display.scene->grab(), "display-disconnected-light");
        if (lost == db::ListenState::Reconnecting) {
            // Another device on the local network claims the controller: the display stays and says so.
            auto contested = state::readNotifier(*display.cloud.container, contestedControllersProvider);
            // The claim adds to the reconnecting text without replacing it, and is withdrawn below
            // before the next picture is taken.
            contested->mark("abc123", true);
            EXPECT_TRUE(waitUntil([&] {
                return indicator()->findChild<QQuickItem*>("connectionIndicatorText")->property("text").toString()
                    == QString::fromUtf8("Reconnecting\u2026 Another device claims this controller id");
            }));
            QmlScene::saveShot(display.scene->grab(), "display-contested-light");
            contested->mark("abc123", false);
            QmlScene::saveShot(display.scene->grab(), "display-reconnecting-light");
            auto themeMode = state::readNotifier(*display.cloud.container, preferencesProvider(preference_keys::themeMode));
            pacelark::testing::runTask(themeMode->set("dark"));
            // The temporary theme lives until the whole statement ends, so the form passed by
            // reference stays valid during the wait.
            ASSERT_TRUE(fadedTo(display, AppTheme().dark()));
            QmlScene::saveShot(display.scene->grab(), "display-reconnecting-dark");
            // Back to light, because the picture of the disconnected state in the next round is
            // meant to be a light one.
            pacelark::testing::runTask(themeMode->set("light"));
        }

        display.cloud.database->announceListenState(db::ListenState::Live);
        EXPECT_TRUE(waitUntil([&] { return indicator() == nullptr; })) << "gone once live again";
    }
}

// The controller's cues around the timer: nothing of them without a cue document (an older
// controller's display is unchanged); title, "Next: …" and the message when published, the
// digits shrinking to make room and never covered; blackout; flashes only for presses after the
// page's first cues, and never with "Never flash".
TEST(DisplayPage, ShowsTheControllersCuesAroundTheTimer)
{
    FakeClock clock;
    DisplayFixture display;
    const std::string cuesDoc = kDoc + "/cues/live";
    display.cloud.put(kDoc, timer(5min));
    // Opens on a count of 4, which must be taken as the starting point and not as four presses.
    // The key the page does not know must do no harm.
    display.cloud.put(cuesDoc, {{"flash_count", 4}, {"from_a_newer_version", true}});
    display.open("abc123", {1280, 720});
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "05:00"; }));
    QSignalSpy flashes(display.viewModel(), &DisplayViewModel::flashRequested);
    for (const char* cue : {"displayTitle", "displayNext", "displayMessage", "displayClock"})
        EXPECT_FALSE(shown(display, cue)) << cue;
    // The height with no cues around the timer, against which the shrinking is measured.
    const qreal fullHeight = display.find("displayTimer")->height();

    // The count stays at 4 while the words arrive, so a change to the document alone must not
    // flash.
    display.cloud.put(cuesDoc, {{"title", "Keynote"}, {"next_title", "Questions"}, {"message", "Wrap up"},
                                {"message_shown", true}, {"flash_count", 4}});
    ASSERT_TRUE(waitUntil([&] { return shown(display, "displayMessage"); }));
    EXPECT_EQ(textOf(display.find("displayTitle")), "Keynote");
    EXPECT_EQ(textOf(display.find("displayNext")), "Next: Questions");
    EXPECT_EQ(textOf(display.find("displayMessageText")), "Wrap up");
    QQuickItem* digits = display.find("displayTimer");
    // The layout may settle after the message has appeared, so the boxes are measured once the
    // digits have become smaller.
    ASSERT_TRUE(waitUntil([&] { return digits->height() < fullHeight; })) << "the digits make room";
    const QRectF timerBox = digits->mapRectToScene(digits->boundingRect());
    for (const char* cue : {"displayTitle", "displayNext", "displayMessage"}) {
        QQuickItem* item = display.find(cue);
        EXPECT_FALSE(item->mapRectToScene(item->boundingRect()).intersects(timerBox)) << cue << " covers the digits";
        EXPECT_LT(item->height(), digits->height()) << cue;
    }
    EXPECT_EQ(flashes.count(), 0) << "a press from before the page opened";
    QmlScene::saveShot(display.scene->grab(), "display-cues");

    // Press and blackout come in one document: the flash is still asked for although the area goes
    // dark.
    display.cloud.put(cuesDoc, {{"flash_count", 5}, {"blackout", true}});
    ASSERT_TRUE(waitUntil([&] { return flashes.count() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !shown(display, "displayArea"); }));
    EXPECT_FALSE(shown(display, "displayMessage"));
    EXPECT_FALSE(shown(display, "displayAppBar")) << "the whole window goes black";

    // Set before the next press is written, so that the press meets the preference.
    runTask(state::readNotifier(*display.cloud.container, preferencesProvider("display_options"))
                ->set(R"({"never_flash":true,"show_clock":true})"));
    display.cloud.put(cuesDoc, {{"flash_count", 6}});
    // The area returning shows that the cues with count 6 have arrived, and the clock shows that
    // the preferences have. Only then does an unchanged flash count mean anything.
    ASSERT_TRUE(waitUntil([&] { return shown(display, "displayArea"); }));
    ASSERT_TRUE(waitUntil([&] { return shown(display, "displayClock"); }));
    pacelark::testing::drainEvents();
    EXPECT_EQ(flashes.count(), 1) << "never on this display";
}

// The controller's entry warns at 30 s and turns final at 10 s: the page takes the warning
// theme at 30 s left and the overtime colours at 10 s while the digits are still positive. The
// same timer from a controller that sends no thresholds keeps today's fifth.
TEST(DisplayPage, TheEntrysThresholdsFromTheCuesMoveTheThemes)
{
    FakeClock clock;
    DisplayFixture display;
    display.cloud.put(kDoc, timer(100s, clock.now()));
    // Thresholds are in milliseconds: 30000 is 30 s and 10000 is 10 s.
    display.cloud.put(kDoc + "/cues/live", {{"title", "Keynote"}, {"warning_threshold", 30000}, {"final_threshold", 10000}});
    display.open("abc123");
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "01:40"; }));
    // The title comes in the same document as the thresholds, so its appearance shows they are in
    // before the clock moves.
    ASSERT_TRUE(waitUntil([&] { return textOf(display.find("displayTitle")) == "Keynote"; }));

    clock.advance(69s);
    pacelark::testing::drainEvents();
    EXPECT_TRUE(showsFamily(display, ThemeFamily::standard, ThemeMode::system)) << "31 s left: a fifth has passed, the entry's warning not yet";
    // 30 s left. By the fifth of 100 s the warning would wait until 20 s, so its coming here is
    // the threshold's doing.
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return showsFamily(display, ThemeFamily::warning, ThemeMode::light); }));
    // 10 s left, where the fifth alone would still give the warning theme.
    clock.advance(20s);
    ASSERT_TRUE(waitUntil([&] { return showsFamily(display, ThemeFamily::overtime, ThemeMode::light); }));
    EXPECT_EQ(display.timerText(), "00:10") << "final: overtime colours over positive digits";

    // The controller stops sending thresholds (an older version took over): the fifth again.
    display.cloud.put(kDoc + "/cues/live", {{"title", "Keynote"}});
    // Again 30 s left, the same point that gave the warning above; with no threshold in the cues
    // it is the standard phase.
    display.cloud.put(kDoc, timer(100s, clock.now() - 70s));
    ASSERT_TRUE(waitUntil([&] { return showsFamily(display, ThemeFamily::standard, ThemeMode::system); }))
        << "30 s of 100 left is more than a fifth";
}

// The controller deleted the schedule of the timer it published: the page says so in place of
// the digits, and the next timer it publishes (which clears the cue) shows again.
TEST(DisplayPage, AnnouncedDeletedScheduleShowsCalmWordsInsteadOfTheTimer)
{
    FakeClock clock;
    DisplayFixture display;
    const std::string cuesDoc = kDoc + "/cues/live";
    // Paused 20 s after its start, hence 04:40. The clock itself does not move, as the remaining
    // time comes from the two instants in the record.
    display.cloud.put(kDoc, timer(5min, clock.now(), clock.now() + 20s));
    display.cloud.put(cuesDoc, {{"title", "Keynote"}});
    display.open("abc123", {1280, 720});
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "04:40"; }));
    EXPECT_FALSE(shown(display, "deletedScheduleNotice"));

    display.cloud.put(cuesDoc, {{"title", "Keynote"}, {"schedule_deleted", true}});
    ASSERT_TRUE(waitUntil([&] { return shown(display, "deletedScheduleNotice"); }));
    EXPECT_EQ(textOf(display.find("deletedScheduleTitle")), "This schedule was deleted");
    // The notice takes the place of the title as well as the digits, although the cues still carry
    // "Keynote".
    EXPECT_FALSE(shown(display, "displayTimer"));
    EXPECT_FALSE(shown(display, "displayTitle"));
    QmlScene::saveShot(display.scene->grab(), "display-schedule-deleted");
    // Deleted while it ran in overtime (the cue can come before the record that stops it): the
    // words stand on the user's own page, not on red.
    display.cloud.put(cuesDoc, {{"title", "Keynote"}});
    // 6 min into a 5 min timer is one minute over.
    display.cloud.put(kDoc, timer(5min, clock.now() - 6min));
    // The overtime theme must be seen first, or the standard theme checked afterwards could be
    // left from before.
    ASSERT_TRUE(waitUntil([&] { return showsFamily(display, ThemeFamily::overtime, ThemeMode::light); }));
    display.cloud.put(cuesDoc, {{"title", "Keynote"}, {"schedule_deleted", true}});
    ASSERT_TRUE(waitUntil([&] { return shown(display, "deletedScheduleNotice"); }));
    // Checked without a wait: the theme has to have changed by the time the words show.
    EXPECT_TRUE(showsFamily(display, ThemeFamily::standard, ThemeMode::system));

    // The new timer is written before the cues that drop the deleted flag, so for a moment the
    // page holds a new record with the old notice.
    display.cloud.put(kDoc, timer(10min));
    display.cloud.put(cuesDoc, {{"title", "Panel"}});
    ASSERT_TRUE(waitUntil([&] { return shown(display, "displayTimer"); }));
    EXPECT_FALSE(shown(display, "deletedScheduleNotice"));
}
