// How the display page looks in the states a crew meets on the day: a paused timer that reads
// as paused, and a message that stays legible on its band in every phase and colour scheme.
#include "display_fixture.h"
#include "features/timer_display/time_of_day_clock.h"
#include "models/controller_model.h"
#include "services/preferences/preference_keys.h"
#include "services/preferences/preferences_provider.h"
#include "support/event_loop.h"
#include "support/fake_clock.h"
#include "themes/app_theme.h"
#include "themes/color/contrast.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::DisplayFixture;
using pacelark::testing::FakeClock;
using pacelark::testing::QmlScene;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

// Drives the whole display page through a fixture: each test writes controller and cue documents
// to an embedded database, opens the page, moves a fake clock, and reads colours, opacity,
// geometry and text back from the live QML items. Documents and preferences stored before `open`
// make up the first state; later writes have to travel through the event loop, so a test waits for
// a visible sign of the change before it asserts. Items found once are kept and read again, so
// they must outlive the changes made to them. The last two tests cover the time of day, its format
// and its ticking.
const std::string kDoc = "controllers/abc123";
const std::string kCues = kDoc + "/cues/live";

// Builds the record as the model serialises it. The instants decide the state: none is a timer
// never started, a start alone runs, and a start with a stop is frozen at duration minus (stop -
// start).
db::Json timer(Duration duration, std::optional<Instant> started = std::nullopt,
               std::optional<Instant> stopped = std::nullopt)
{
    return MTimerController(duration, std::nullopt, started, stopped).toMap();
}

// A missing item gives an invalid colour instead of a crash, so a comparison with a theme colour
// fails in the test's own output.
QColor colorOf(QQuickItem* item)
{
    return item ? item->property("color").value<QColor>() : QColor();
}

// In Qt Quick `isVisible` is the effective state, so an item inside a hidden parent counts as not
// visible. A name that is not found counts the same.
bool visible(const DisplayFixture& display, const char* name)
{
    QQuickItem* item = display.find(name);
    return item && item->isVisible();
}

// What stands behind the message band: the page's background as drawn now.
QColor pageBehind(const DisplayFixture& display)
{
    return colorOf(display.page()->property("background").value<QQuickItem*>());
}

// The three signs of a pause in one value, so that a test can compare the whole look before and
// after an event.
struct PausedLook {
    bool word;
    qreal digits;
    qreal ring;
    friend bool operator==(const PausedLook&, const PausedLook&) = default;
};

// Reads two opacities without a null check, so the digits and the ring must exist by then; the
// test first waits for the timer's text.
PausedLook pausedLookOf(const DisplayFixture& display)
{
    return {visible(display, "timerPausedWord"), display.find("timerText")->opacity(),
            display.find("timerArc")->opacity()};
}

}  // namespace

// Pause, play, pause in overtime, reset: the dimmed digits and the word "Paused" come with the
// record that pauses (no later frame) and go with the one that plays; a timer reset to the start
// (never started since) is idle, not paused.
TEST(DisplayLook, APausedTimerLooksPausedUntilItRunsAgain)
{
    FakeClock clock;
    DisplayFixture display;
    display.cloud.put(kDoc, timer(5min, clock.now() - 1min));
    display.open("abc123", {1280, 720});
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "04:00"; }));
    const PausedLook running{false, 1.0, 1.0};
    EXPECT_EQ(pausedLookOf(display), running);

    const auto recordIsPaused = [&] { return display.viewModel()->record().isPaused(); };
    // The stop falls one minute after the start, so the digits stay at 04:00 and cannot tell when
    // the record has arrived. The wait therefore asks the view model's record.
    display.cloud.put(kDoc, timer(5min, clock.now() - 1min, clock.now()));
    ASSERT_TRUE(waitUntil(recordIsPaused));
    // Taken with no further draining of events, and kept to be compared after time has passed.
    const PausedLook paused = pausedLookOf(display);
    EXPECT_TRUE(paused.word) << "the word with the record, before any further event";
    EXPECT_LT(paused.digits, 0.7);
    EXPECT_LT(paused.ring, 0.7);
    EXPECT_EQ(display.find("timerPausedWord")->property("text").toString(), "Paused");
    QQuickItem* word = display.find("timerPausedWord");
    QQuickItem* digits = display.find("timerText");
    const QRectF wordBox = word->mapRectToScene(word->boundingRect());
    const QRectF digitsBox = digits->mapRectToScene(digits->boundingRect());
    const QRectF ringBox = display.find("timerArea")->mapRectToScene(display.find("timerArea")->boundingRect());
    EXPECT_GE(wordBox.top(), digitsBox.center().y() + digitsBox.height() * digits->scale() / 2 - 1) << "under the digits";
    EXPECT_TRUE(ringBox.contains(wordBox)) << "inside the ring's square";
    EXPECT_GT(wordBox.height(), 12);
    QmlScene::saveShot(display.scene->grab(), "display-paused");

    // A running timer would read 03:30 after this.
    clock.advance(30s);
    pacelark::testing::drainEvents();
    EXPECT_EQ(display.timerText(), "04:00");
    EXPECT_EQ(pausedLookOf(display), paused) << "still paused, unchanged";

    // Starting one minute before the present, now 30 s later, gives 04:00 once more, so again the
    // record is what shows that the change has come.
    display.cloud.put(kDoc, timer(5min, clock.now() - 1min));
    ASSERT_TRUE(waitUntil([&] { return display.viewModel()->record().isRunning(); }));
    EXPECT_EQ(pausedLookOf(display), running) << "the look goes with the record that plays";

    // 60 s less the 90 s between start and stop leaves -30 s.
    display.cloud.put(kDoc, timer(1min, clock.now() - 90s, clock.now()));
    ASSERT_TRUE(waitUntil(recordIsPaused));
    EXPECT_EQ(display.timerText(), "-00:30");
    EXPECT_TRUE(pausedLookOf(display).word) << "paused in overtime";

    // A stop without a start takes nothing off the duration, so the full 05:00 shows although the
    // record carries a stop time.
    display.cloud.put(kDoc, timer(5min, std::nullopt, clock.now()));
    ASSERT_TRUE(waitUntil([&] { return display.timerText() == "05:00"; }));
    EXPECT_EQ(pausedLookOf(display), running) << "reset: idle, not paused";
}

// Every phase the page goes through, in the user's light and dark schemes: the message text
// reads on its band at 4.5:1 or more (WCAG contrast), and the band shows on the page behind it.
TEST(DisplayLook, TheMessageReadsOnItsBandInEveryPhaseAndScheme)
{
    const db::Json message = {{"message", "Five minutes, please wrap up"}, {"message_shown", true}};
    const AppTheme standard;
    const WarningAppTheme warning;
    const OvertimeAppTheme overtime;
    for (const std::string mode : {"light", "dark"}) {
        SCOPED_TRACE(mode);
        // Clock and fixture are made anew for each scheme, so no cue, preference or flash count
        // passes from light to dark.
        FakeClock clock;
        DisplayFixture display;
        display.store(preference_keys::themeMode, mode);
        const ThemeForm& own = mode == "dark" ? standard.dark() : standard.light();
        db::Json cues = message;
        // The count the page opens with. The later step to 1 is then seen as a new press.
        cues["flash_count"] = 0;
        display.cloud.put(kCues, cues);
        display.cloud.put(kDoc, timer(5min, clock.now() - 1min));
        display.open("abc123", {1280, 720});
        // The band and its text are looked up once the message shows, and these two pointers serve
        // every phase below.
        ASSERT_TRUE(waitUntil([&] { return visible(display, "displayMessage"); }));
        QQuickItem* band = display.find("displayMessage");
        QQuickItem* text = display.find("displayMessageText");

        // Checks the band once the digits read `digits` and the band's colours have settled on
        // `form`'s (swapped while it flashes).
        const auto check = [&](const char* phase, const char* digits, const ThemeForm& form) {
            // An ASSERT that fails in here returns from the lambda, not from the test: the phase
            // is cut short and the next ones still run.
            SCOPED_TRACE(phase);
            ASSERT_TRUE(waitUntil([&] { return display.timerText() == digits; }));
            // Colours are compared exactly, which holds only when a fade has ended. `reversed` is
            // read again at every poll because a flashing band may turn during the wait.
            ASSERT_TRUE(waitUntil([&] {
                const bool reversed = band->property("reversed").toBool();
                return colorOf(band) == (reversed ? form.onMessageBand : form.messageBand) &&
                       colorOf(text) == (reversed ? form.messageBand : form.onMessageBand);
            }));
            ASSERT_TRUE(visible(display, "displayMessage"));
            const double ratio = color::contrastRatio(colorOf(text), colorOf(band));
            EXPECT_GE(ratio, 4.5) << "text " << colorOf(text).name().toStdString() << " on "
                                  << colorOf(band).name().toStdString();
            EXPECT_GE(color::contrastRatio(colorOf(band), pageBehind(display)), 1.2)
                << "band " << colorOf(band).name().toStdString() << " on page "
                << pageBehind(display).name().toStdString();
        };
        const auto show = [&](db::Json record, db::Json extraCues = db::Json::object()) {
            // The extras go into a copy, so they last for one call. A `final_threshold` given for
            // one phase is gone from the document in the next, and an extra with the same key
            // replaces the base value.
            db::Json c = cues;
            c.update(extraCues);
            display.cloud.put(kCues, c);
            display.cloud.put(kDoc, std::move(record));
        };

        check("normal", "04:00", own);
        // 300 - 270 leaves 30 s, under the fifth of 60 s. The warning's light form is expected in
        // the dark scheme too.
        show(timer(5min, clock.now() - 270s));
        check("warning", "00:30", warning.light());
        // 50 s left is below the 60000 ms threshold, so the overtime colours come while the digits
        // are still positive. By the fifth alone this would be the warning phase.
        show(timer(5min, clock.now() - 250s), {{"final_threshold", 60000}});
        check("final", "00:50", overtime.light());
        show(timer(5min, clock.now() - 330s));
        check("overtime", "-00:30", overtime.light());
        if (mode == "light")
            QmlScene::saveShot(display.scene->grab(), "display-message-overtime");
        show(timer(5min, clock.now() - 1min, clock.now()));
        check("paused", "04:00", own);
        // A pause does not bring the user's own colours back once the time is over.
        show(timer(5min, clock.now() - 330s, clock.now()));
        check("paused in overtime", "-00:30", overtime.light());

        // The message flashing: both ways round read.
        show(timer(5min, clock.now() - 330s), {{"message_flash", true}});
        ASSERT_TRUE(waitUntil([&] { return band->property("reversed").toBool(); }));
        check("message flashing, reversed", "-00:30", overtime.light());
        ASSERT_TRUE(waitUntil([&] { return !band->property("reversed").toBool(); }));
        check("message flashing, back", "-00:30", overtime.light());

        // The page's flash swaps the page's colours behind the band.
        show(timer(5min, clock.now() - 1min), {{"flash_count", 1}});
        // The digits and the band's colours say nothing about the page's flash, so the inversion
        // is waited for by itself.
        ASSERT_TRUE(waitUntil([&] { return display.page()->property("inverted").toBool(); }));
        check("page flash", "04:00", own);
        ASSERT_TRUE(waitUntil([&] { return !display.page()->property("inverted").toBool(); }));
        // The base cues catch up with the press just made. Otherwise the next `show` would send
        // the count back to 0.
        cues["flash_count"] = 1;

        show(timer(5min, clock.now() - 330s), {{"blackout", true}});
        ASSERT_TRUE(waitUntil([&] { return !visible(display, "displayArea"); }));
        // No blackout key is sent this time, and its absence is what lifts the blackout.
        show(timer(5min, clock.now() - 330s));
        ASSERT_TRUE(waitUntil([&] { return visible(display, "displayArea"); }));
        check("blackout lifted", "-00:30", overtime.light());
    }
}

TEST(DisplayClock, TheLocalesShortTimeGetsItsSeconds)
{
    // The seconds follow the minutes, not the end of the string, and take the separator the format
    // already uses: "H.mm" gives "H.mm.ss". A format with seconds is unchanged, and one without
    // minutes falls back to a colon.
    const std::pair<const char*, const char*> cases[] = {
        {"h:mm AP", "h:mm:ss AP"}, {"HH:mm", "HH:mm:ss"}, {"H.mm", "H.mm.ss"},
        {"HH:mm:ss", "HH:mm:ss"},  {"AP h:mm", "AP h:mm:ss"}, {"HH", "HH:ss"},
    };
    for (const auto& [shortFormat, expected] : cases)
        EXPECT_EQ(TimeOfDayClock::formatWithSeconds(shortFormat).toStdString(), expected) << shortFormat;
}

// The time of day on the display ticks with each second's turn, and only then: one change and
// one wake-up a second; nothing at all while it is not shown.
TEST(DisplayClock, TicksAtEachSecondsTurnWhileShown)
{
    // Starts 400 ms into a second, so the next turn is 600 ms away and a tick counted from the
    // moment of opening would come at the wrong time.
    FakeClock clock(Instant(std::chrono::seconds(1'700'000'000) + 400ms));
    DisplayFixture display;
    display.cloud.put(kDoc, timer(1h, clock.now()));
    display.store("display_options", R"({"show_clock":true})");
    display.open("abc123", {1280, 720});
    ASSERT_TRUE(waitUntil([&] { return visible(display, "displayClock"); }));
    QQuickItem* shown = display.find("displayClock");
    // Takes the last pair of digits, which skips a trailing AM or PM; -1 means that no pair was
    // found.
    const auto seconds = [&] {
        const QString text = shown->property("text").toString();
        const qsizetype at = text.lastIndexOf(QRegularExpression("[0-9]{2}"));
        return at < 0 ? -1 : text.mid(at, 2).toInt();
    };
    EXPECT_EQ(seconds(), 20) << shown->property("text").toString().toStdString();  // 1'700'000'000 s is hh:13:20 UTC

    // The signal is named by string because `QQuickItem`, the type of the pointer, does not
    // declare `textChanged`.
    QSignalSpy changes(shown, SIGNAL(textChanged(QString)));
    clock.advance(599ms);
    pacelark::testing::drainEvents();
    EXPECT_EQ(changes.count(), 0) << "not before the second turns";
    // 400 + 599 + 1 ms makes a full second.
    clock.advance(1ms);
    pacelark::testing::drainEvents();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(seconds(), 21);
    // 40 steps of 250 ms are 10 s: four steps to a second, yet ten more changes, 11 with the
    // first.
    for (int i = 0; i < 40; ++i)
        clock.advance(250ms);
    pacelark::testing::drainEvents();
    EXPECT_EQ(changes.count(), 11) << "one change a second";
    EXPECT_EQ(seconds(), 31);

    // The ticking object is a child of the text item and is fetched while the clock shows, to be
    // asked again after it is hidden.
    auto* ticking = shown->findChild<TimeOfDayClock*>();
    ASSERT_NE(ticking, nullptr);
    runTask(state::readNotifier(*display.cloud.container, preferencesProvider("display_options"))
                ->set(R"({"show_clock":false})"));
    ASSERT_TRUE(waitUntil([&] { return !visible(display, "displayClock"); }));
    EXPECT_FALSE(ticking->running()) << "a hidden clock does not wake";
}
