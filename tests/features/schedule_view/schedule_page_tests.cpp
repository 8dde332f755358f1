// The schedule page over the real runner: cards, their controls, the app bar's actions, the
// loading and error pages, and each card's theme by its timer's phase.
#include "page_scene.h"

#include "features/theme/scheme_colors.h"
#include "models/schedule_model.h"
#include "support/fake_clock.h"
#include "themes/app_theme.h"

#include <QColor>
#include <QTest>
#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::ControllerDevice;
using pacelark::testing::FakeClock;
using pacelark::testing::PageScene;
using pacelark::testing::runTask;
using pacelark::testing::textOf;
using pacelark::testing::drainEvents;
using pacelark::testing::waitUntil;

namespace {

// Builds the QML source by joining the pieces. The ids go in as they are, so they must not contain
// quotes or backslashes. Starting from a QByteArray matters, since two character pointers cannot
// be added.
QByteArray schedulePage(const char* source, const char* schedule)
{
    return QByteArray("SchedulePage { routeKey: 3; sourceId: \"") + source + "\"; scheduleId: \"" + schedule + "\" }";
}

// What one card shows.
struct Card {
    QString time;
    QString name;
    // Active means selected, not running: a paused timer's card stays active, and the running
    // state shows in the button field instead.
    bool active;
    bool resetEnabled;
    QString button;  // "play" or "pause"
    // The generated comparison covers each field, so one comparison of two lists checks the whole
    // state of the cards, and a field added later takes part at once.
    bool operator==(const Card&) const = default;
};

// GoogleTest finds this operator through the namespace of Card and uses it to print the lists when
// they differ; without it a failure would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Card& c)
{
    return out << "{" << c.time.toStdString() << ", '" << c.name.toStdString() << "', active " << c.active
               << ", reset " << c.resetEnabled << ", " << c.button.toStdString() << "}";
}

// Takes a snapshot of the cards that exist at this moment, in the order findAll gives them. The
// list creates cards only near its view, so a position here equals the timer's index only while
// all the cards fit in the window. A caller that indexes the result must know that many cards are
// there.
std::vector<Card> cards(const PageScene& scene)
{
    std::vector<Card> shown;
    for (QQuickItem* card : scene.findAll("timerCard")) {
        QQuickItem* play = PageScene::findIn(card, "playButton");
        // The running state is read from which button the card has: with a play button it is
        // "play", and otherwise it is taken as "pause".
        shown.push_back({textOf(PageScene::findIn(card, "cardTime")), textOf(PageScene::findIn(card, "cardName")),
                         card->property("active").toBool(),
                         PageScene::findIn(card, "resetButton")->isEnabled(), play ? "play" : "pause"});
    }
    return shown;
}

// Counts among the cards found now, not among the schedule's timers, and gives null past the end.
// The index must not be negative.
QQuickItem* cardAt(const PageScene& scene, int index)
{
    const auto all = scene.findAll("timerCard");
    return index < all.size() ? all[index] : nullptr;
}

// The control has to be on the card at this moment: a running timer offers "pauseButton" and a
// stopped one "playButton", so the caller first waits for the state that has it.
void pressInCard(const PageScene& scene, int index, const char* control)
{
    scene.click(PageScene::findIn(cardAt(scene, index), control));
}

// Waits until the whole list matches, so a wrong change to a card the test did not touch fails as
// well. It gives false when the wait runs out, and then the caller can print what was shown.
bool settlesOn(const PageScene& scene, const std::vector<Card>& expected)
{
    return waitUntil([&] { return cards(scene) == expected; });
}

// Whether the operator can see where the keyboard focus is: a text field shows its caret and
// border, every other control its focus ring.
bool showsFocus(QQuickItem* focused)
{
    // A text input counts by its type alone, without a look at its caret or border; no focused
    // item at all counts as not showing focus.
    return focused && (focused->inherits("QQuickTextInput") || PageScene::findIn(focused, "focusRing") != nullptr);
}

// Gives the colour at this instant, which during a theme fade lies between two themes. Where a
// change is expected, poll this instead of reading it once.
QColor fillOf(QQuickItem* card)
{
    return PageScene::findIn(card, "timerCardFill")->property("color").value<QColor>();
}

}  // namespace

TEST(SchedulePage, FreshScheduleShowsIdleCardsAndTheControllerId)
{
    ControllerDevice device;
    // Durations here are in seconds: 300 shows as 05:00, and 3725 = 3600 + 2 × 60 + 5 shows as
    // 1:02:05, since hours appear only when there are some. The nameless timer must keep its empty
    // name and not get a substitute.
    device.putSchedule("own001", "s1", "Talks", {{"Intro", 300}, {"", 600}, {"Q&A", 3725}});
    PageScene scene(schedulePage("own001", "s1"), {480, 720}, true);
    ASSERT_NE(scene.waitFor("timerCard"), nullptr);
    EXPECT_TRUE(scene.showsText("Talks"));
    EXPECT_NE(scene.find("backButton"), nullptr);
    EXPECT_EQ(cards(scene), (std::vector<Card>{{"05:00", "Intro", false, false, "play"},
                                               {"10:00", "", false, false, "play"},
                                               {"1:02:05", "Q&A", false, false, "play"}}));
    EXPECT_FALSE(scene.find("resetAllButton")->isEnabled());
    EXPECT_NE(scene.find("editButton"), nullptr);
    EXPECT_EQ(textOf(scene.find("controllerIdRow")), "Controller ID: own001");
    // The row and the cards have different parents, so their own y values cannot be compared; both
    // are mapped to the scene first.
    EXPECT_GT(scene.find("controllerIdRow")->mapToScene({}).y(), cardAt(scene, 2)->mapToScene({}).y());
}

TEST(SchedulePage, StartingTheSecondThenTheFirstTimerPausesTheSecond)
{
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"A", 300}, {"B", 600}});
    PageScene scene(schedulePage("own001", "s1"));
    ASSERT_NE(scene.waitFor("timerCard"), nullptr);

    pressInCard(scene, 1, "playButton");
    // The page reacts to the click in its own time, so the test polls for the new button before it
    // looks at the other fields.
    ASSERT_TRUE(waitUntil([&] { return cards(scene)[1].button == "pause"; }));
    EXPECT_TRUE(cards(scene)[1].active);
    EXPECT_TRUE(cards(scene)[1].resetEnabled);
    EXPECT_TRUE(scene.find("resetAllButton")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return device.cloud.fetch("controllers/own001").has_value(); }));
    // The schedule was given in seconds and the cloud holds milliseconds: 600 becomes 600000. The
    // document does not exist before the first start, hence the wait above.
    EXPECT_EQ(device.cloud.fetch("controllers/own001")->at("duration"), 600000) << "the started timer is published";

    pressInCard(scene, 0, "playButton");
    // Both cards are checked in one condition, since the start of A and the pause of B are one
    // handover and a moment with just half of it must not pass.
    ASSERT_TRUE(waitUntil([&] { return cards(scene)[0].button == "pause" && cards(scene)[1].button == "play"; }));
    EXPECT_TRUE(cards(scene)[0].active);
    EXPECT_FALSE(cards(scene)[1].active);
    EXPECT_TRUE(cards(scene)[1].resetEnabled) << "paused, not reset";

    // Tapping the running timer's card pauses it.
    scene.click(PageScene::findIn(cardAt(scene, 0), "cardName"));
    ASSERT_TRUE(waitUntil([&] { return cards(scene)[0].button == "play"; }));
    EXPECT_TRUE(cards(scene)[0].active);
}

TEST(SchedulePage, ResetAllAsksFirstAndResetsOnlyWhenConfirmed)
{
    // Stands before the device and the scene so that it is in place when they are built. Time then
    // moves only by advance(), which makes exact texts such as 03:59 possible.
    FakeClock clock;
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"A", 300}, {"B", 600}});
    PageScene scene(schedulePage("own001", "s1"));
    ASSERT_NE(scene.waitFor("timerCard"), nullptr);
    pressInCard(scene, 0, "playButton");
    ASSERT_TRUE(waitUntil([&] { return cards(scene)[0].button == "pause"; }));
    // Moved only once the start is visible, so that the full 61 seconds count: 300 - 61 = 239
    // seconds, shown as 03:59.
    clock.advance(61s);
    pressInCard(scene, 0, "pauseButton");
    const std::vector<Card> paused{{"03:59", "A", true, true, "play"}, {"10:00", "B", false, false, "play"}};
    ASSERT_TRUE(settlesOn(scene, paused));

    // Both ways to decline have to leave the cards exactly as they were; the second round starts
    // from the same paused state, so it would also notice a late effect of the first.
    for (const char* answer : {"Cancel", "escape"}) {
        scene.click(scene.find("resetAllButton"));
        ASSERT_NE(scene.waitFor("dialogButton_Reset"), nullptr) << answer;
        EXPECT_TRUE(scene.showsText("Reset All"));
        if (QString(answer) == "escape")
            scene.key(Qt::Key_Escape);
        else
            scene.click(scene.find("dialogButton_Cancel"));
        // The dialog must be gone before the next round clicks "Reset all" again, or that click
        // would meet the old dialog.
        ASSERT_TRUE(waitUntil([&] { return scene.find("dialogButton_Reset") == nullptr; }));
        EXPECT_EQ(cards(scene), paused) << answer;
    }

    pressInCard(scene, 0, "resetButton");
    // The card's own reset gives A its time back and leaves it active. With no started timer left,
    // "Reset all" has nothing to do and is disabled again.
    ASSERT_TRUE(settlesOn(scene, {{"05:00", "A", true, false, "play"}, {"10:00", "B", false, false, "play"}}));
    EXPECT_FALSE(scene.find("resetAllButton")->isEnabled());

    pressInCard(scene, 1, "playButton");
    clock.advance(5s);
    ASSERT_TRUE(waitUntil([&] { return scene.find("resetAllButton")->isEnabled(); }));
    scene.click(scene.find("resetAllButton"));
    scene.click(scene.waitFor("dialogButton_Reset"));
    // Reset all puts the times back but does not touch the selection: B, the last one started,
    // stays active while its reset button is disabled.
    ASSERT_TRUE(settlesOn(scene, {{"05:00", "A", false, false, "play"}, {"10:00", "B", true, false, "play"}}));
}

TEST(SchedulePage, KeysRunTheSchedule)
{
    // The clock never advances in this test, so a running timer keeps its full time and each step
    // shows only in the flags and buttons.
    FakeClock clock;
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"A", 300}, {"B", 600}, {"C", 900}});
    PageScene scene(schedulePage("own001", "s1"), {480, 720}, true);
    ASSERT_NE(scene.waitFor("timerCard"), nullptr);

    using C = Card;
    // Each entry gives the state of all three cards after its key and builds on the entry before,
    // so the order matters. The first Down selects A because nothing was active. A then runs, and
    // its reset button stays enabled after it is paused. Down on C and Up on A change nothing, as
    // the selection stops at both ends. R resets the active timer only: B's reset leaves A's
    // alone.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<Card> after;
    } steps[] = {
        {Qt::Key_Down, {}, {C{"05:00", "A", true, false, "play"}, C{"10:00", "B", false, false, "play"}, C{"15:00", "C", false, false, "play"}}},
        {Qt::Key_Space, {}, {C{"05:00", "A", true, true, "pause"}, C{"10:00", "B", false, false, "play"}, C{"15:00", "C", false, false, "play"}}},
        // Selecting another timer pauses the running one.
        {Qt::Key_Down, {}, {C{"05:00", "A", false, true, "play"}, C{"10:00", "B", true, false, "play"}, C{"15:00", "C", false, false, "play"}}},
        {Qt::Key_Down, {}, {C{"05:00", "A", false, true, "play"}, C{"10:00", "B", false, false, "play"}, C{"15:00", "C", true, false, "play"}}},
        {Qt::Key_Down, {}, {C{"05:00", "A", false, true, "play"}, C{"10:00", "B", false, false, "play"}, C{"15:00", "C", true, false, "play"}}},
        {Qt::Key_Up, {}, {C{"05:00", "A", false, true, "play"}, C{"10:00", "B", true, false, "play"}, C{"15:00", "C", false, false, "play"}}},
        {Qt::Key_Space, {}, {C{"05:00", "A", false, true, "play"}, C{"10:00", "B", true, true, "pause"}, C{"15:00", "C", false, false, "play"}}},
        // Keys with a modifier other than Ctrl+Shift+R are not the page's.
        {Qt::Key_Space, Qt::ControlModifier, {C{"05:00", "A", false, true, "play"}, C{"10:00", "B", true, true, "pause"}, C{"15:00", "C", false, false, "play"}}},
        {Qt::Key_Space, {}, {C{"05:00", "A", false, true, "play"}, C{"10:00", "B", true, true, "play"}, C{"15:00", "C", false, false, "play"}}},
        {Qt::Key_R, {}, {C{"05:00", "A", false, true, "play"}, C{"10:00", "B", true, false, "play"}, C{"15:00", "C", false, false, "play"}}},
        {Qt::Key_Up, {}, {C{"05:00", "A", true, true, "play"}, C{"10:00", "B", false, false, "play"}, C{"15:00", "C", false, false, "play"}}},
        {Qt::Key_Up, {}, {C{"05:00", "A", true, true, "play"}, C{"10:00", "B", false, false, "play"}, C{"15:00", "C", false, false, "play"}}},
        {Qt::Key_R, {}, {C{"05:00", "A", true, false, "play"}, C{"10:00", "B", false, false, "play"}, C{"15:00", "C", false, false, "play"}}},
    };
    int step = 0;
    for (const auto& [key, modifiers, after] : steps) {
        scene.key(key, modifiers);
        // Stops at the first mismatch, since the later steps would start from a wrong state. The
        // step number counts from zero.
        ASSERT_TRUE(settlesOn(scene, after)) << "step " << step << ": " << ::testing::PrintToString(cards(scene));
        ++step;
    }

    // Reset all asks only when some timer has started, and no key of the page works while
    // its question is open.
    scene.key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    // That nothing happens cannot be waited for. The pending events are run first, so that a
    // dialog opened by mistake would be there to be found.
    drainEvents();
    EXPECT_EQ(scene.find("dialogButton_Reset"), nullptr) << "nothing to reset";
    scene.key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return cards(scene)[0].button == "pause"; }));
    scene.key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(scene.waitFor("dialogButton_Reset"), nullptr);
    // If these keys got through, Down would move the selection to B and pause A, and R would
    // disable A's reset button. The first card alone would show either.
    scene.key(Qt::Key_Down);
    scene.key(Qt::Key_R);
    drainEvents();
    EXPECT_EQ(cards(scene)[0], (Card{"05:00", "A", true, true, "pause"}));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return scene.find("dialogButton_Reset") == nullptr; }));

    // Checked before E is pressed, so that the one call found afterwards can only come from that
    // key.
    EXPECT_TRUE(device.navigation.calls.empty());
    scene.key(Qt::Key_E);
    ASSERT_EQ(device.navigation.calls.size(), 1u);
    EXPECT_EQ(device.navigation.calls[0].kind, "push");
    EXPECT_EQ(device.navigation.calls[0].location, "/controller/own001/s1/edit");
}

TEST(SchedulePage, ImportedScheduleIgnoresTheEditKey)
{
    ControllerDevice device;
    // The device's own controller is own001, so a schedule of other1 is an imported one, which
    // this page does not let the user edit.
    device.putSchedule("other1", "x9", "Theirs", {{"A", 60}});
    PageScene scene(schedulePage("other1", "x9"));
    ASSERT_NE(scene.waitFor("timerCard"), nullptr);
    scene.key(Qt::Key_E);
    drainEvents();
    EXPECT_TRUE(device.navigation.calls.empty());
}

TEST(SchedulePage, TabGoesThroughTheControlsInReadingOrderAndSpacePressesTheOneInFocus)
{
    FakeClock clock;
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"A", 300}, {"B", 600}});
    PageScene scene(schedulePage("own001", "s1"), {480, 720}, true);
    ASSERT_NE(scene.waitFor("timerCard"), nullptr);
    // B runs before the tour so that the two cards differ: A has only its frame and play button as
    // stops, while B has its frame, an enabled reset button and a pause button.
    scene.click(PageScene::findIn(cardAt(scene, 1), "playButton"));
    ASSERT_TRUE(waitUntil([&] { return cards(scene)[1].button == "pause"; }));

    QStringList order;
    // One Tab for each of the 11 expected stops: six in the app bar, two on A's card and three on
    // B's.
    for (int i = 0; i < 11; ++i) {
        scene.key(Qt::Key_Tab);
        QQuickItem* focused = scene.window()->activeFocusItem();
        order << (focused ? focused->objectName() : QString("<none>"));
        // In Qt Quick Controls visualFocus is set only for focus that came by keyboard, so this is
        // stricter than asking whether the item has the focus.
        EXPECT_TRUE(focused && focused->property("visualFocus").toBool()) << order.last().toStdString();
        EXPECT_TRUE(showsFocus(focused)) << "no focus ring on " << order.last().toStdString();
    }
    EXPECT_EQ(order, (QStringList{"backButton", "showLockButton", "resetAllButton", "editButton", "showOnScreenButton", "appBarMenuButton",
                                 "timerCardFrame", "playButton", "timerCardFrame", "resetButton", "pauseButton"}));
    // Space presses the button in focus (B's pause), not the page's start or pause.
    scene.key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return cards(scene)[1].button == "play"; }));

    // On through the stage controls and round again: every stop shows where it is.
    QStringList rest;
    // Goes on from B's pause button. The first ten stops are compared by name: seven stage
    // controls, then three of the app bar after the wrap. The last four are checked only for
    // visible focus.
    for (int i = 0; i < 14; ++i) {
        scene.key(Qt::Key_Tab);
        QQuickItem* focused = scene.window()->activeFocusItem();
        rest << (focused ? focused->objectName() : QString("<none>"));
        EXPECT_TRUE(showsFocus(focused)) << "no focus ring on " << rest.last().toStdString();
    }
    // ("Show" and "Hide" wait for a message, so Tab passes them.)
    EXPECT_EQ(rest.mid(0, 10), (QStringList{"messageField", "savedMessagesButton", "flashMessage", "removeMinuteButton",
                                            "addMinuteButton", "flashButton", "blackoutButton", "backButton",
                                            "showLockButton", "resetAllButton"}));
}

// A click hands the keys back to the page: after a click on another button, Space is the page's
// (not the button that Tab left the focus on); after typing into the message field and a click
// on "Show", or Escape, Space and − run the show instead of typing.
TEST(SchedulePage, AClickOrEscapeGivesTheKeysBackToThePage)
{
    // With the clock frozen, the nudge further down can be checked as exactly 04:00 although the
    // timer has been running.
    FakeClock clock;
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"A", 300}, {"B", 600}});
    PageScene scene(schedulePage("own001", "s1"), {720, 720});
    ASSERT_NE(scene.waitFor("timerCard"), nullptr);
    // Fetches the live cues anew at each call. Before the first cue there is no document, and the
    // empty object lets the lookups below fall back to their defaults.
    auto cues = [&] { return device.cloud.fetch("controllers/own001/cues/live").value_or(db::Json::object()); };

    // Tab to B's ▶ (its ring shows), then a click on "Flash": Space starts A, the active timer.
    QQuickItem* bPlay = PageScene::findIn(cardAt(scene, 1), "playButton");
    // Bounded at 12 presses, so a button that Tab never reaches ends in the assertion below and
    // not in an endless loop. The pointer stays usable because B is never started here, which
    // keeps its play button in place.
    for (int i = 0; i < 12 && scene.window()->activeFocusItem() != bPlay; ++i)
        scene.key(Qt::Key_Tab);
    ASSERT_EQ(scene.window()->activeFocusItem(), bPlay);
    EXPECT_TRUE(showsFocus(bPlay));
    scene.click(scene.find("flashButton"));
    ASSERT_TRUE(waitUntil([&] { return cues().value("flash_count", 0) == 1; }));
    EXPECT_FALSE(bPlay->hasActiveFocus());
    scene.key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return cards(scene)[0].button == "pause"; }));
    EXPECT_EQ(cards(scene)[1].button, "play") << "Space pressed the button the click left behind";

    // A click into the field, typing, a click on "Show": the page has its keys again.
    QQuickItem* field = scene.find("messageField");
    scene.click(field);
    ASSERT_TRUE(field->hasActiveFocus());
    scene.type("Hi");
    scene.click(scene.find("showMessageButton"));
    ASSERT_TRUE(waitUntil([&] { return cues().value("message", "") == "Hi"; }));
    EXPECT_FALSE(field->hasActiveFocus());
    scene.key(Qt::Key_Space);
    scene.key(Qt::Key_Minus);
    // Space pauses A at 05:00 and the minus takes one minute off, giving 04:00. Both are in one
    // condition, as either key alone could have been lost to the field.
    EXPECT_TRUE(waitUntil([&] { return cards(scene)[0].button == "play" && cards(scene)[0].time == "04:00"; }))
        << cards(scene)[0].time.toStdString();
    // Had the two keys reached the field, its text would now end in a space and a minus sign.
    EXPECT_EQ(textOf(field), "Hi") << "Space and − typed into the field";

    // Typing, then Escape: Space is the page's.
    scene.click(field);
    scene.type(" there");
    scene.key(Qt::Key_Escape);
    scene.key(Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return cards(scene)[0].button == "pause"; }));
    // Escape gives up the focus but keeps the draft in the field, while the displays still have
    // the text that was last sent.
    EXPECT_EQ(textOf(field), "Hi there");
    EXPECT_EQ(cues().value("message", ""), "Hi") << "Escape on the draft changed the displays";
}

TEST(SchedulePage, EditOpensTheEditorAboveWithANewScheduleAsDefault)
{
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"A", 300}});
    PageScene scene(schedulePage("own001", "s1"));
    ASSERT_NE(scene.waitFor("editButton"), nullptr);
    scene.click(scene.find("editButton"));
    ASSERT_EQ(device.navigation.calls.size(), 1u);
    EXPECT_EQ(device.navigation.calls[0].kind, "push");
    EXPECT_EQ(device.navigation.calls[0].location, "/controller/own001/s1/edit");
    // The pointer form of any_cast gives null when the type differs, where the other form would
    // throw. The type has to match MSchedulePtr exactly, so this also fixes what the page hands to
    // the editor.
    const auto* initial = std::any_cast<MSchedulePtr>(&device.navigation.calls[0].extra);
    ASSERT_NE(initial, nullptr);
    // The schedule passed along is a blank one, not "Talks"; which schedule is to be edited
    // follows from the location alone.
    EXPECT_EQ((*initial)->name(), "New Schedule");
    EXPECT_TRUE((*initial)->timers().empty());
}

TEST(SchedulePage, ImportedScheduleHasNoEditButtonAndAnEmptyOneOnlyTheIdRow)
{
    ControllerDevice device;
    device.putSchedule("other1", "x9", "Empty", {});
    PageScene scene(schedulePage("other1", "x9"));
    // An empty schedule never gets a timer card, so the id row is what tells that the page has
    // loaded.
    ASSERT_NE(scene.waitFor("controllerIdRow"), nullptr);
    EXPECT_EQ(scene.find("editButton"), nullptr);
    EXPECT_TRUE(scene.findAll("timerCard").isEmpty());
    EXPECT_FALSE(scene.find("resetAllButton")->isEnabled());
    // The row names this device's own controller even though the schedule shown belongs to other1.
    EXPECT_EQ(textOf(scene.find("controllerIdRow")), "Controller ID: own001");
}

TEST(SchedulePage, AMissingScheduleShowsTheErrorWordedByOwnerAndRetryLoadsIt)
{
    const std::vector<std::pair<const char*, QString>> cases{
        {"own001", "Error loading this schedule. This could be a connection issue, please try again."},
        {"other1", "Error loading schedule. This could be a connection issue, but it's possible that the "
                   "schedule you're trying to access has been deleted."},
    };
    // Each case gets a device and a scene of its own, so the schedule stored for the retry in one
    // does not affect the next.
    for (const auto& [source, message] : cases) {
        ControllerDevice device;
        PageScene scene(schedulePage(source, "gone"));
        ASSERT_NE(scene.waitFor("errorMessage"), nullptr) << source;
        EXPECT_EQ(textOf(scene.find("errorMessage")), message);
        EXPECT_TRUE(scene.showsText("Oops"));

        // The schedule exists only from here on, after the error has been shown, so the retry is
        // the load that can find it.
        device.putSchedule(source, "gone", "Back again", {{"A", 60}});
        scene.click(scene.find("retryButton"));
        ASSERT_NE(scene.waitFor("timerCard"), nullptr) << source;
        EXPECT_TRUE(scene.showsText("Back again"));
    }
}

TEST(SchedulePage, ShowsTheLoadingPageUntilTheScheduleArrives)
{
    ControllerDevice device;
    // Set before the scene is built; otherwise the first read could be answered before the loading
    // page is seen.
    device.cloud.database->holdReads = true;
    PageScene scene(schedulePage("own001", "s1"));
    ASSERT_NE(scene.waitFor("loadingPage"), nullptr);
    EXPECT_TRUE(scene.showsText("Loading..."));
    // Stored while the reads are still held. The other way round, a released read could find no
    // schedule and bring up the error page.
    device.putSchedule("own001", "s1", "Talks", {{"A", 60}});
    device.cloud.database->holdReads = false;
    ASSERT_NE(scene.waitFor("timerCard"), nullptr);
}

TEST(SchedulePage, EachCardTakesTheThemeOfItsOwnPhaseAndTheAppBarKeepsTheApps)
{
    for (const char* mode : {"light", "dark"}) {
        // The window colours are shared by every scene: let a fade of the last one end first.
        ASSERT_TRUE(waitUntil([] { return !AppColors::instance()->current()->isAnimating(); }));
        FakeClock clock;
        ControllerDevice device;
        // The mode is stored before the page is created, so the scene starts in it and no switch
        // of mode mixes with the fades between phases.
        runTask(device.cloud.preferences->setString("theme_mode", mode));
        device.putSchedule("own001", "s1", "Keynote day", {{"Welcome", 600}, {"Keynote", 100}, {"Break", 900}});
        PageScene scene(schedulePage("own001", "s1"), {520, 560}, true);
        ASSERT_NE(scene.waitFor("timerCard"), nullptr);
        const bool dark = QString(mode) == "dark";

        // The keynote runs out; then the welcome is started and comes close to its end.
        pressInCard(scene, 1, "playButton");
        ASSERT_TRUE(waitUntil([&] { return cards(scene)[1].button == "pause"; }));
        // 130 seconds on a timer of 100 leave it 30 over, the -00:30 checked below. Starting
        // Welcome next pauses it there, so the later advance does not add to it.
        clock.advance(130s);
        pressInCard(scene, 0, "playButton");
        ASSERT_TRUE(waitUntil([&] { return cards(scene)[0].button == "pause"; }));
        // Welcome has 600 - 500 = 100 seconds left, which puts it in its warning phase but not yet
        // in overtime.
        clock.advance(500s);

        const WarningAppTheme warning;
        const OvertimeAppTheme overtime;
        const auto& warningForm = dark ? warning.dark() : warning.light();
        const auto& overtimeForm = dark ? overtime.dark() : overtime.light();
        const AppTheme standard;
        const auto& standardForm = dark ? standard.dark() : standard.light();
        // Polled because the fill fades to its new colour. The active card takes the theme's
        // primary container, while the other two cards take the low surface container of their own
        // phase's theme.
        EXPECT_TRUE(waitUntil([&] { return fillOf(cardAt(scene, 0)) == warningForm.scheme.primaryContainer; }))
            << mode << ": the active card in warning is filled with the warning primary container";
        EXPECT_TRUE(waitUntil([&] { return fillOf(cardAt(scene, 1)) == overtimeForm.scheme.surfaceContainerLow; }))
            << mode << ": the paused card in overtime";
        // Break was never started, so it must still have the standard colours while its two
        // neighbours have changed theirs.
        EXPECT_EQ(fillOf(cardAt(scene, 2)), standardForm.scheme.surfaceContainerLow) << mode;
        EXPECT_EQ(PageScene::findIn(cardAt(scene, 0), "cardTime")->property("color").value<QColor>(),
                  warningForm.scheme.onPrimaryContainer);
        EXPECT_EQ(textOf(PageScene::findIn(cardAt(scene, 1), "cardTime")), "-00:30");
        QQuickItem* appBar = scene.find("scheduleAppBar")->property("background").value<QQuickItem*>();
        // The active timer is in warning at this point, so an app bar that followed it would have
        // the warning background instead.
        EXPECT_EQ(appBar->property("color").value<QColor>(), standardForm.appBarBackground) << mode;
        scene.shoot(QString("schedule-page-phases-") + mode);
    }
}

// Names start at one place on every card, whatever the width of each time, and stay there when a
// time runs into overtime.
TEST(SchedulePage, NamesLineUpAndStayPutWhenATimeTurnsNegative)
{
    FakeClock clock;
    ControllerDevice device;
    // 6039 seconds = 1:40:39, the widest time, stands beside 00:15 and 10:00, so names placed
    // right after their times would start at three different places.
    device.putSchedule("own001", "s1", "Day", {{"Long", 6039}, {"Short", 15}, {"Medium", 600}});
    PageScene scene(schedulePage("own001", "s1"), {640, 560}, true);
    // All three cards must exist before the positions are read, as nameLeft uses the card it looks
    // up without a check.
    ASSERT_TRUE(waitUntil([&] { return scene.findAll("timerCard").size() == 3; }));
    const auto nameLeft = [&](int index) {
        // Measured in the scene, since each name's own x is relative to its parent and would not
        // show a shift of that parent.
        return PageScene::findIn(cardAt(scene, index), "cardName")->mapToScene({}).x();
    };
    const double left = nameLeft(0);
    EXPECT_EQ(textOf(PageScene::findIn(cardAt(scene, 0), "cardTime")), "1:40:39");
    EXPECT_DOUBLE_EQ(nameLeft(1), left) << "00:15 against 1:40:39";
    EXPECT_DOUBLE_EQ(nameLeft(2), left);

    pressInCard(scene, 1, "playButton");
    ASSERT_TRUE(waitUntil([&] { return cards(scene)[1].button == "pause"; }));
    // 15 - 20 = -5 seconds. The minus sign makes the text one character wider than 00:15, which is
    // what could push the name aside.
    clock.advance(20s);
    ASSERT_TRUE(waitUntil([&] { return textOf(PageScene::findIn(cardAt(scene, 1), "cardTime")) == "-00:05"; }));
    drainEvents();
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(nameLeft(i), left) << "card " << i << " after the second card ran over";
}

// Writes of this device that wait for the cloud for more than a moment are said to be not saved
// yet, in a notice clear of the app bar; it goes once they have arrived.
TEST(SchedulePage, SaysNotSavedToTheCloudWhileOwnWritesWait)
{
    FakeClock clock;
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"Intro", 300}, {"Q&A", 600}});
    PageScene scene(schedulePage("own001", "s1"), {480, 720}, true);
    ASSERT_NE(scene.waitFor("timerCard"), nullptr);
    // Looked up at each call, because the notice is created and removed during the test and a kept
    // pointer could go stale.
    auto notice = [&] { return scene.find("notSavedIndicator"); };

    device.cloud.database->pretendPendingWrites(1);
    // Lets the page take in the waiting write before the clock moves, so that the whole advance
    // counts as waiting time.
    pacelark::testing::drainEvents();
    clock.advance(1s);
    pacelark::testing::drainEvents();
    EXPECT_EQ(notice(), nullptr) << "a write that takes a moment says nothing";
    // Nothing is said after one second and the notice is up after two, so the delay must lie
    // between them: a change to either advance changes what this test pins down.
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return notice() != nullptr; }));
    EXPECT_EQ(PageScene::findIn(notice(), "connectionIndicatorText")->property("text").toString(),
              "Not saved to the cloud yet");
    scene.shoot("schedule-not-saved-light");
    runTask(state::readNotifier(*device.cloud.container, preferencesProvider("theme_mode"))->set("dark"));
    pacelark::testing::drainEvents();
    // A wait in real time: the fade is an animation, which the fake clock does not drive.
    QTest::qWait(300);  // the theme fades over 200 ms
    scene.shoot("schedule-not-saved-dark");

    device.cloud.database->pretendPendingWrites(0);
    EXPECT_TRUE(waitUntil([&] { return notice() == nullptr; }));
}

// The operator's cues from the schedule page: M types a message (letters that are also keys stay
// text), Enter shows it, Escape drops a draft and H hides what is shown, F flashes, B blacks out
// and back, + and − (Alt: ten seconds) nudge the active timer; the saved messages can be sent,
// added and removed.
TEST(SchedulePage, TheStageControlsAndTheirKeysSendTheCues)
{
    FakeClock clock;
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"A", 300}, {"B", 600}});
    PageScene scene(schedulePage("own001", "s1"), {720, 720}, true);
    ASSERT_NE(scene.waitFor("timerCard"), nullptr);
    auto cues = [&] { return device.cloud.fetch("controllers/own001/cues/live").value_or(db::Json::object()); };
    QQuickItem* field = scene.find("messageField");
    ASSERT_NE(field, nullptr);

    scene.key(Qt::Key_M);
    // The focus has to be in the field before typing starts, otherwise the first letters would act
    // as keys of the page.
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
    scene.type("Bring it home, fast");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return cues().value("message", "") == "Bring it home, fast"; }));
    EXPECT_EQ(cues().value("message_shown", false), true);
    // The text typed contains F and B, which are also keys. Neither cue has been used yet, so the
    // mere presence of its entry would mean that a letter got through.
    EXPECT_FALSE(cues().contains("flash_count")) << "the F typed was text";
    EXPECT_FALSE(cues().contains("blackout")) << "the B typed was text";
    EXPECT_EQ(textOf(scene.find("shownMessage")), QString::fromUtf8("On the displays: \u201cBring it home, fast\u201d"));

    // The page has its keys back.
    scene.key(Qt::Key_F);
    ASSERT_TRUE(waitUntil([&] { return cues().value("flash_count", 0) == 1; }));
    scene.key(Qt::Key_B);
    ASSERT_TRUE(waitUntil([&] { return cues().value("blackout", false); }));
    EXPECT_TRUE(scene.find("blackoutButton")->property("checked").toBool());
    EXPECT_EQ(textOf(scene.find("stageStatus")), "The displays are blacked out.");
    scene.key(Qt::Key_B);
    // Turning the blackout off removes the entry from the document instead of storing false, so
    // the test looks for its absence. The same goes for message_shown below.
    ASSERT_TRUE(waitUntil([&] { return !cues().contains("blackout"); }));

    // A draft cancelled by Escape leaves the displays as they were and hands the keys back.
    scene.key(Qt::Key_M);
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
    scene.type("Wrap up");
    scene.key(Qt::Key_Escape);
    // Read without waiting, since Escape is expected to have released the focus by the time the
    // key call returns.
    EXPECT_FALSE(field->hasActiveFocus());
    EXPECT_EQ(cues().value("message", ""), "Bring it home, fast");
    EXPECT_EQ(cues().value("message_shown", false), true) << "Escape on a draft hid the live message";
    EXPECT_EQ(textOf(scene.find("shownMessage")), QString::fromUtf8("On the displays: \u201cBring it home, fast\u201d"));
    // H hides it on purpose.
    scene.key(Qt::Key_H);
    ASSERT_TRUE(waitUntil([&] { return !cues().contains("message_shown"); }));
    EXPECT_EQ(textOf(scene.find("shownMessage")), "") << "nothing on the displays, nothing said";

    // Nudges: nothing is active yet; then on A, paused at 05:00 on the frozen clock.
    EXPECT_FALSE(scene.find("addMinuteButton")->isEnabled());
    // With nothing selected, Space takes the first timer, makes it active and starts it; only then
    // is there a timer to nudge.
    scene.key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return cards(scene)[0].button == "pause"; }));
    // Each time follows from the one before, starting at 05:00: equals adds a minute, minus takes
    // it off, Alt+plus adds ten seconds to make 05:10, and Alt+minus returns to 05:00. The last
    // two send the same signs from the number pad, whose modifier must not make them foreign keys.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* shown;
    } nudges[] = {
        {Qt::Key_Equal, {}, "06:00"},
        {Qt::Key_Minus, {}, "05:00"},
        {Qt::Key_Plus, Qt::AltModifier, "05:10"},
        {Qt::Key_Minus, Qt::AltModifier, "05:00"},
        {Qt::Key_Plus, Qt::KeypadModifier, "06:00"},
        {Qt::Key_Minus, Qt::KeypadModifier, "05:00"},
    };
    for (const auto& n : nudges) {
        SCOPED_TRACE(n.shown);
        scene.key(n.key, n.modifiers);
        ASSERT_TRUE(waitUntil([&] { return cards(scene)[0].time == n.shown; })) << cards(scene)[0].time.toStdString();
    }
    scene.click(scene.find("addMinuteButton"));
    ASSERT_TRUE(waitUntil([&] { return cards(scene)[0].time == "06:00"; }));

    // Saved messages: a preset is sent from the menu; a typed one is kept, then removed.
    scene.click(scene.find("savedMessagesButton"));
    QQuickItem* preset = scene.waitFor("savedMessage");
    ASSERT_NE(preset, nullptr);
    // Copied before the click, as the menu and its items may be gone once a message has been
    // chosen.
    const QString presetText = textOf(preset);
    scene.click(preset);
    ASSERT_TRUE(waitUntil([&] { return cues().value("message", "") == presetText.toStdString(); }));

    scene.key(Qt::Key_M);
    ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus(); }));
    scene.type("Last slide");
    scene.click(scene.find("savedMessagesButton"));
    scene.click(scene.waitFor("saveMessage"));
    // Looks for the text inside the stored value, so the check does not depend on how the list is
    // written. If nothing has been stored yet, the value counts as empty.
    ASSERT_TRUE(waitUntil([&] {
        return device.cloud.preferences->getString("saved_messages").value_or("").find("Last slide") != std::string::npos;
    }));
    scene.click(scene.find("savedMessagesButton"));
    // The size is tested first because last() must not be called on an empty list. A newly saved
    // message comes at the end.
    ASSERT_TRUE(waitUntil([&] { return scene.findAll("savedMessage").size() > 0 && textOf(scene.findAll("savedMessage").last()) == "Last slide"; }));
    scene.click(PageScene::findIn(scene.findAll("savedMessage").last(), "removeSavedMessage"));
    ASSERT_TRUE(waitUntil([&] {
        return device.cloud.preferences->getString("saved_messages").value_or("").find("Last slide") == std::string::npos;
    }));
}

namespace {

// One key press as a keyboard layout delivers it: key code, text and modifiers.
struct Press {
    Qt::Key key;
    // The text is given apart from the key code because a layout decides both: the same physical
    // key can give an equals sign, a plus or an asterisk. It is read as UTF-8.
    const char* text;
    Qt::KeyboardModifiers modifiers;
};

// Sends a press and a release with exactly this text, then runs the pending events so that the
// page has handled the key before the caller looks.
void press(const PageScene& scene, const Press& p)
{
    QTest::sendKeyEvent(QTest::Click, scene.window(), p.key, QString::fromUtf8(p.text), p.modifiers);
    drainEvents();
}

}  // namespace

// "+" gives a minute and Alt with + or − ten seconds, on a US layout (where + is Shift+=) and on
// a German one (where + is a key of its own and Shift++ is "*").
TEST(SchedulePage, TheNudgeKeysMeanTheSameOnEveryLayout)
{
    FakeClock clock;
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"A", 300}});
    PageScene scene(schedulePage("own001", "s1"));
    ASSERT_NE(scene.waitFor("timerCard"), nullptr);
    scene.key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return cards(scene)[0].button == "pause"; }));
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    // The times add up from row to row, starting at 05:00, so rows cannot be moved or dropped on
    // their own. The underscore and the asterisk repeat the time of the row before, as they must
    // do nothing. The last row is an equals sign typed with Shift, which still adds a minute:
    // 06:10 becomes 07:10.
    const struct {
        const char* layout;
        Press press;
        const char* shown;
    } steps[] = {
        {"US +", {Qt::Key_Plus, "+", shift}, "06:00"},
        {"US =", {Qt::Key_Equal, "=", {}}, "07:00"},
        {"US -", {Qt::Key_Minus, "-", {}}, "06:00"},
        {"US Shift+- (_)", {Qt::Key_Underscore, "_", shift}, "06:00"},
        {"US Alt++", {Qt::Key_Plus, "+", alt | shift}, "06:10"},
        {"US Alt+=", {Qt::Key_Equal, "=", alt}, "06:20"},
        {"US Alt+-", {Qt::Key_Minus, "-", alt}, "06:10"},
        {"DE +", {Qt::Key_Plus, "+", {}}, "07:10"},
        {"DE Shift++ (*)", {Qt::Key_Asterisk, "*", shift}, "07:10"},
        {"DE -", {Qt::Key_Minus, "-", {}}, "06:10"},
        {"DE Alt++", {Qt::Key_Plus, "+", alt}, "06:20"},
        {"DE Alt+-", {Qt::Key_Minus, "-", alt}, "06:10"},
        {"DE = (Shift+0)", {Qt::Key_Equal, "=", shift}, "07:10"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.layout);
        press(scene, step.press);
        // For the two keys without effect this holds at once, if press() has already run the
        // events that a wrong change would need.
        EXPECT_TRUE(waitUntil([&] { return cards(scene)[0].time == step.shown; })) << cards(scene)[0].time.toStdString();
    }
}

// The active timer's card stays in view when Down moves past the cards that fit, and when the
// timer before it reaches zero and starts it while the operator has scrolled elsewhere.
TEST(SchedulePage, TheListScrollsToKeepTheActiveTimerInView)
{
    FakeClock clock;
    ControllerDevice device;
    // Built as JSON by hand because one timer needs an "at_zero" entry, which the calls of
    // putSchedule in the other tests do not set.
    db::Json timers = db::Json::array();
    for (int i = 1; i <= 16; ++i) {
        // These durations go straight into the cloud and are in milliseconds, so 5000 is five
        // seconds. The names count from 1 and the cards from 0: Talk 14 is index 13.
        db::Json timer = {{"name", "Talk " + std::to_string(i)}, {"duration", i == 14 ? 5000 : 600000}};
        if (i == 14)
            timer["at_zero"] = "next";
        timers.push_back(timer);
    }
    device.cloud.put("controllers/own001/schedules/s1", {{"name", "Long day"}, {"timers", timers}});
    PageScene scene(schedulePage("own001", "s1"), {480, 640});
    ASSERT_NE(scene.waitFor("timerCard"), nullptr);
    auto* list = qobject_cast<QQuickItem*>(scene.findObject("timerCards"));
    ASSERT_NE(list, nullptr);
    // The card of timer `index`, when the list has made it (it makes only those near the view).
    auto card = [&](int index) -> QQuickItem* {
        for (QQuickItem* c : scene.findAll("timerCard")) {
            if (c->property("index").toInt() == index)
                return c;
        }
        return nullptr;
    };
    // A card that has not been created, or is not active, counts as out of view, so the check also
    // works while the list is still scrolling.
    auto activeInView = [&](int index) {
        QQuickItem* c = card(index);
        if (!c || !c->property("active").toBool())
            return false;
        // Mapped to the list itself and not to its content, so the range from 0 to the list's
        // height is what can be seen. Half a pixel is allowed for rounding.
        const QRectF box = c->mapRectToItem(list, QRectF(0, 0, c->width(), c->height()));
        return box.top() >= -0.5 && box.bottom() <= list->height() + 0.5;
    };

    // The first Down selects index 0, so the fourteenth reaches 13. Waiting after each press keeps
    // a slow step from being mixed up with the next.
    for (int i = 0; i < 14; ++i) {
        scene.key(Qt::Key_Down);
        ASSERT_TRUE(waitUntil([&] { return list->property("activeIndex").toInt() == i; }));
    }
    EXPECT_TRUE(waitUntil([&] { return activeInView(13); })) << "Down moved the active timer out of view";
    EXPECT_GT(list->property("contentY").toReal(), 0);

    // Talk 14 runs; the operator scrolls back to the top; at its zero Talk 15 starts.
    scene.key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return card(13) && card(13)->property("running").toBool(); }));
    // In a ListView the content need not begin at 0: originY can shift as cards are created, and
    // the top margin lies before it. Their difference is the true top position.
    list->setProperty("contentY", list->property("originY").toReal() - list->property("topMargin").toReal());
    drainEvents();
    // Without this the last check would prove little, as a list that had never left Talk 14 might
    // already show the card after it.
    ASSERT_FALSE(activeInView(13));
    // Six seconds take the five-second Talk 14 past zero, and its "next" entry then starts Talk 15
    // at index 14 without a key press.
    clock.advance(6s);
    EXPECT_TRUE(waitUntil([&] { return activeInView(14) && card(14)->property("running").toBool(); }))
        << "the timer started at zero is out of view";
}
