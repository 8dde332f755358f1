// The show lock: which gestures it refuses, and on the schedule page over real providers that a
// refused click changes nothing but shows the hint, while keys still run the show.
#include "page_scene.h"

#include "features/schedule_view/show_lock_rules.h"
#include "features/schedule_view/show_lock_view_model.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::ControllerDevice;
using pacelark::testing::drainEvents;
using pacelark::testing::FakeClock;
using pacelark::testing::PageScene;
using pacelark::testing::runTask;
using pacelark::testing::textOf;
using pacelark::testing::waitUntil;

namespace {

const QByteArray kPage = "SchedulePage { routeKey: 3; sourceId: \"own001\"; scheduleId: \"s1\" }";

QQuickItem* cardAt(const PageScene& scene, int index)
{
    const auto all = scene.findAll("timerCard");
    return index < all.size() ? all[index] : nullptr;
}

// Which card is active and whether each runs: "0r 1-" (card 0 active and running, card 1 idle).
QString cardsState(const PageScene& scene)
{
    QStringList parts;
    for (QQuickItem* card : scene.findAll("timerCard"))
        parts << QString("%1%2").arg(card->property("active").toBool() ? "*" : "")
                     .arg(card->property("running").toBool() ? "r" : "-");
    return parts.join(' ');
}

}  // namespace

TEST(ShowLockRules, LockedPointerGesturesOnTheShowOnlyHintWhileTheCueBarActs)
{
    const std::pair<Gesture, GestureOutcome> locked[] = {
        {Gesture::cardClick, GestureOutcome::hint},     {Gesture::cardPlayPause, GestureOutcome::hint},
        {Gesture::cardReset, GestureOutcome::hint},     {Gesture::resetAll, GestureOutcome::hint},
        {Gesture::editorField, GestureOutcome::hint},   {Gesture::editorDrag, GestureOutcome::hint},
        {Gesture::editorRemove, GestureOutcome::hint},  {Gesture::editorAdd, GestureOutcome::hint},
        {Gesture::editorOptions, GestureOutcome::hint}, {Gesture::cueBar, GestureOutcome::acts},
    };
    for (const auto& [gesture, outcome] : locked) {
        EXPECT_EQ(gestureOutcome(gesture, true), outcome) << static_cast<int>(gesture);
        EXPECT_EQ(gestureOutcome(gesture, false), GestureOutcome::acts) << static_cast<int>(gesture);
    }

    struct Case {
        bool active, running, activeRunning;
        CardClick click;
    };
    const Case cards[] = {
        {true, true, true, CardClick::pausesIt},
        {false, false, true, CardClick::pausesRunningAndShowsIt},
        {false, false, false, CardClick::showsIt},
        {true, false, false, CardClick::alreadyShown},
    };
    for (const Case& c : cards)
        EXPECT_EQ(cardClick(c.active, c.running, c.activeRunning), c.click) << c.active << c.running << c.activeRunning;
}

TEST(ShowLock, LockedClicksOnCardsChangeNothingButHintAndKeysStillRunTheShow)
{
    FakeClock clock;
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"A", 300}, {"B", 600}});
    PageScene scene(kPage, {480, 720}, true);
    ASSERT_NE(scene.waitFor("timerCard"), nullptr);
    scene.click(PageScene::findIn(cardAt(scene, 0), "playButton"));
    ASSERT_TRUE(waitUntil([&] { return cardsState(scene) == "*r -"; }));
    EXPECT_EQ(cardAt(scene, 0)->property("clickTooltip").toString(), "A click pauses this timer on every display");
    EXPECT_EQ(cardAt(scene, 1)->property("clickTooltip").toString(),
              "A click pauses the running timer and shows this one on every display");

    scene.click(scene.find("showLockButton"));
    ASSERT_TRUE(waitUntil([&] { return scene.find("showLockButton")->property("iconName") == "lock"; }));
    ASSERT_TRUE(waitUntil([&] { return device.cloud.preferences->getString("show_lock/own001/s1") == "true"; }));
    EXPECT_EQ(cardAt(scene, 1)->property("clickTooltip").toString(), "Locked: unlock to change the show");

    // Each gesture, locked: the show stays as it is and the hint says why.
    const std::pair<const char*, std::function<void()>> gestures[] = {
        {"click on another card", [&] { scene.click(PageScene::findIn(cardAt(scene, 1), "cardName")); }},
        {"click on the running card", [&] { scene.click(PageScene::findIn(cardAt(scene, 0), "cardName")); }},
        {"its pause button", [&] { scene.click(PageScene::findIn(cardAt(scene, 0), "pauseButton")); }},
        {"another card's play button", [&] { scene.click(PageScene::findIn(cardAt(scene, 1), "playButton")); }},
        {"its reset button", [&] { scene.click(PageScene::findIn(cardAt(scene, 0), "resetButton")); }},
        {"reset all", [&] { scene.click(scene.find("resetAllButton")); }},
    };
    for (const auto& [what, gesture] : gestures) {
        clock.advance(ShowLockViewModel::kHintTime);
        ASSERT_TRUE(waitUntil([&] { return scene.find("showLockHint") == nullptr; })) << what;
        gesture();
        ASSERT_TRUE(waitUntil([&] { return scene.find("showLockHint") != nullptr; })) << what;
        EXPECT_EQ(textOf(PageScene::findIn(scene.find("showLockHint"), "snackbarText")), "Unlock to change the show");
        EXPECT_EQ(cardsState(scene), "*r -") << what;
        EXPECT_EQ(scene.find("dialogButton_Reset"), nullptr) << what;
    }
    scene.shoot("schedule-show-lock");

    // Keys are explicit: Space pauses the running timer, Down selects the next one.
    scene.key(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return cardsState(scene) == "*- -"; }));
    scene.key(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return cardsState(scene) == "- *-"; }));

    // Unlocked by Ctrl+L, a click acts as it always did.
    scene.key(Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return scene.find("showLockButton")->property("iconName") == "lock_open"; }));
    scene.click(PageScene::findIn(cardAt(scene, 0), "cardName"));
    ASSERT_TRUE(waitUntil([&] { return cardsState(scene) == "*- -"; }));
    EXPECT_EQ(device.cloud.preferences->getString("show_lock/own001/s1"), "false");
}

TEST(ShowLock, IsRememberedPerSchedule)
{
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"A", 300}});
    device.putSchedule("own001", "s2", "Panel", {{"B", 300}});
    {
        PageScene scene(kPage);
        ASSERT_NE(scene.waitFor("timerCard"), nullptr);
        scene.key(Qt::Key_L, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return device.cloud.preferences->getString("show_lock/own001/s1") == "true"; }));
    }
    PageScene again(kPage);
    ASSERT_NE(again.waitFor("timerCard"), nullptr);
    EXPECT_TRUE(waitUntil([&] { return again.find("showLockButton")->property("iconName") == "lock"; }));
    PageScene other("SchedulePage { routeKey: 4; sourceId: \"own001\"; scheduleId: \"s2\" }");
    ASSERT_NE(other.waitFor("timerCard"), nullptr);
    drainEvents();
    EXPECT_EQ(other.find("showLockButton")->property("iconName"), "lock_open");
}

// The editor of a locked schedule: its clicks and drags change nothing and hint; unlocked there
// (Ctrl+L), it edits again.
TEST(ShowLock, LockedEditorTakesNoClicksOrDrags)
{
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"Intro", 300}, {"Keynote", 600}});
    runTask(device.cloud.preferences->setString("show_lock/own001/s1", "true"));
    PageScene scene("ScheduleEditorPage { routeKey: 5; sourceId: \"own001\"; scheduleId: \"s1\" }", {720, 720}, true);
    ASSERT_TRUE(waitUntil([&] { return scene.findAll("timerRow").size() == 2; }));
    const auto document = [&] { return device.cloud.fetch("controllers/own001/schedules/s1")->dump(); };
    const std::string before = document();
    const auto row = [&](int i) { return scene.findAll("timerRow").value(i); };

    const std::pair<const char*, std::function<void()>> gestures[] = {
        {"typing into a duration", [&] {
             scene.click(PageScene::findIn(row(0), "durationField"));
             scene.type("130");
             scene.key(Qt::Key_Return);
         }},
        {"a drag by the handle",
         [&] { scene.drag(PageScene::findIn(row(0), "dragHandle"), {0, row(0)->height() * 1.6}); }},
        {"the delete button", [&] { scene.click(PageScene::findIn(row(1), "deleteTimerButton")); }},
        {"+ Add Timer", [&] { scene.click(scene.find("addTimerButton")); }},
        {"the options button", [&] { scene.click(PageScene::findIn(row(0), "timerOptionsButton")); }},
    };
    for (const auto& [what, gesture] : gestures) {
        gesture();
        ASSERT_TRUE(waitUntil([&] { return scene.find("showLockHint") != nullptr; })) << what;
        drainEvents();
        EXPECT_EQ(document(), before) << what;
        EXPECT_EQ(scene.findAll("timerRow").size(), 2) << what;
        EXPECT_EQ(textOf(PageScene::findIn(row(0), "durationField")), "05:00") << what;
        EXPECT_EQ(scene.find("timerOptionsDialog"), nullptr) << what;
    }

    scene.key(Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return scene.find("showLockButton")->property("iconName") == "lock_open"; }));
    scene.click(PageScene::findIn(row(1), "deleteTimerButton"));
    ASSERT_TRUE(waitUntil([&] { return scene.findAll("timerRow").size() == 1; }));
}
