// The schedule list page over real providers: what it lists, in which order, and what its
// rows, actions and the import dialog do.
#include "page_scene.h"

#include "features/schedule_list/pending_removal.h"
#include "models/schedule_model.h"
#include "support/fake_clock.h"
#include "services/preferences/imported_schedules.h"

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

// Drives the list page with clicks, swipes and keys, and checks the effect on screen, in the
// database or the stored imports, and in the recorded navigation. A ControllerDevice must exist
// before its PageScene, because it installs the providers that the page reads. Removal has two
// stages: the row goes at once, while the schedule or import goes when the undo time has passed or
// something ends the wait early. Tests that step through that time create a FakeClock first and
// advance it by hand. Rows and writes follow asynchronously, so waits come before exact
// comparisons.
const QByteArray kListPage = "ScheduleListPage {}";

// The texts that the rows named `rowName` show in their labels named `label`.
QStringList shown(const PageScene& scene, const QString& rowName, const QString& label)
{
    // A row without such a label adds "<missing>" instead of being skipped, so the result has one
    // entry per row, in list order.
    QStringList found;
    for (QQuickItem* row : scene.findAll(rowName))
        found << textOf(PageScene::findIn(row, label));
    return found;
}

QStringList titles(const PageScene& scene, const QString& rowName)
{
    return shown(scene, rowName, "rowTitle");
}

QStringList subtitles(const PageScene& scene, const QString& rowName)
{
    return shown(scene, rowName, "rowSubtitle");
}

// Runs the add to its end, so the reference is stored when this returns. It creates no schedule
// document: a test that needs the imported schedule itself, for instance to copy it, must also
// call putSchedule for the other controller.
void importReference(ControllerDevice& device, ImportedSchedule reference)
{
    runTask(state::readNotifier(*device.cloud.container, importedScheduleListProvider())->add(std::move(reference)));
}

// Reads the stored list and not the screen; during the undo time the two differ, as the row is
// gone while its entry is still here.
std::vector<ImportedSchedule> storedImports(ControllerDevice& device)
{
    return state::read(*device.cloud.container, importedScheduleListProvider());
}

// Waits for the list to show `count` own rows.
bool ownRowsShown(const PageScene& scene, int count)
{
    // The count must match exactly, so the same wait serves for rows that arrive, rows that go
    // and, with 0, an empty list.
    return waitUntil([&] { return scene.findAll("ownScheduleRow").size() == count; });
}

}  // namespace

TEST(ScheduleListPage, EmptyListHasOnlyTheTwoActionsAndTheDivider)
{
    ControllerDevice device;
    PageScene scene(kListPage);
    ASSERT_NE(scene.waitFor("newScheduleButton"), nullptr);
    EXPECT_TRUE(scene.showsText("Schedules"));
    // The scene is not stacked on another page, so there is nothing to go back to.
    EXPECT_EQ(scene.find("backButton"), nullptr);
    EXPECT_EQ(textOf(scene.find("newScheduleButton")), "+ New Schedule");
    EXPECT_NE(scene.find("scheduleListDivider"), nullptr);
    EXPECT_EQ(textOf(scene.find("importScheduleButton")), "+ Import Schedule");
    EXPECT_EQ(scene.find("importedHeading"), nullptr);
    EXPECT_TRUE(scene.findAll("ownScheduleRow").isEmpty());
    // Both origins are mapped to scene coordinates, so the comparison holds even if the buttons
    // have different parents.
    EXPECT_LT(scene.find("newScheduleButton")->mapToScene({}).y(), scene.find("importScheduleButton")->mapToScene({}).y());
}

TEST(ScheduleListPage, SortsOwnSchedulesByUtf16CodeUnits)
{
    const std::vector<std::pair<std::vector<std::string>, QStringList>> cases{
        {{"beta", "Alpha", ""}, {"[Unnamed Schedule]", "Alpha", "beta"}},
        {{"alpha", "Zeta"}, {"Zeta", "alpha"}},
        {{"\xc3\xa9t\xc3\xa9", "zoo", "Zoo"}, {"Zoo", "zoo", "\xc3\xa9t\xc3\xa9"}},
    };
    for (const auto& [names, expected] : cases) {
        // A new device for each case keeps the schedules of the previous case out of the list.
        ControllerDevice device;
        for (size_t i = 0; i < names.size(); ++i)
            device.putSchedule("own001", "s" + std::to_string(i), names[i], {{"A", 60}});
        PageScene scene(kListPage);
        ASSERT_TRUE(ownRowsShown(scene, static_cast<int>(names.size())));
        EXPECT_EQ(titles(scene, "ownScheduleRow"), expected);
    }
}

TEST(ScheduleListPage, RowsOpenTheirSchedulesAndTheAppBarSwitchesPages)
{
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"A", 60}});
    // An id that is no plain path segment is escaped in the location.
    importReference(device, ImportedSchedule("other1", "x 9/b", std::string("Keynotes")));
    PageScene scene(kListPage);
    ASSERT_TRUE(ownRowsShown(scene, 1));
    // The subtitle shows the id as it is, "x 9/b"; only the location opened below carries the
    // escaped form.
    EXPECT_EQ(subtitles(scene, "ownScheduleRow"), QStringList{"own001:s1"});
    EXPECT_EQ(subtitles(scene, "importedScheduleRow"), QStringList{"other1:x 9/b"});
    ASSERT_NE(scene.find("importedHeading"), nullptr);
    EXPECT_EQ(textOf(scene.find("importedHeading")), "Imported");
    scene.shoot("schedule-list");

    // Navigation is recorded and not carried out, so the list page stays and the four clicks can
    // follow one another.
    scene.click(PageScene::findIn(scene.find("ownScheduleRow"), "rowTitle"));
    scene.click(PageScene::findIn(scene.find("importedScheduleRow"), "rowTitle"));
    scene.click(scene.find("displayModeButton"));
    scene.click(scene.find("settingsButton"));
    std::vector<QString> gone;
    for (const auto& call : device.navigation.calls) {
        EXPECT_EQ(call.kind, "go");
        gone.push_back(call.location);
    }
    // In the second location the space became %20 and the slash %2F; a bare slash would split the
    // id into two path segments.
    EXPECT_EQ(gone, (std::vector<QString>{"/controller/own001/s1", "/controller/other1/x%209%2Fb", "/display",
                                          "/controller/settings"}));
    EXPECT_EQ(scene.find("displayModeButton")->property("tooltip").toString(), "Switch to display mode");
    EXPECT_EQ(scene.find("settingsButton")->property("tooltip").toString(), "Settings");
}

TEST(ScheduleListPage, NewScheduleOpensTheEditorOnANamedDefaultWithoutWriting)
{
    ControllerDevice device;
    // Three schedules make the next default name "Schedule 4", from the count plus one. All three
    // already bear that name, which shows that a name in use is not avoided.
    for (const char* id : {"s1", "s2", "s3"})
        device.putSchedule("own001", id, "Schedule 4", {});
    PageScene scene(kListPage);
    ASSERT_TRUE(ownRowsShown(scene, 3));
    // Taken after the rows have appeared, so that the reads that filled the list do not count
    // against the button.
    const int operations = device.cloud.database->operations;
    scene.click(scene.find("newScheduleButton"));

    ASSERT_EQ(device.navigation.calls.size(), 1u);
    const auto& call = device.navigation.calls[0];
    EXPECT_EQ(call.kind, "go");
    const QStringList parts = call.location.split('/');
    // The location starts with a slash, so the first of the five parts is empty and the controller
    // id is parts[2].
    ASSERT_EQ(parts.size(), 5);
    EXPECT_EQ(parts[1], "controller");
    EXPECT_EQ(parts[2], "own001");
    // The id is made up for the new schedule, so its length is all that can be compared.
    EXPECT_EQ(parts[3].size(), 6);
    EXPECT_EQ(parts[4], "edit");
    // The pointer form of any_cast gives null for another type instead of throwing, which lets the
    // next line report it as a failed check.
    const auto* initial = std::any_cast<MSchedulePtr>(&call.extra);
    ASSERT_NE(initial, nullptr);
    EXPECT_EQ((*initial)->name(), "Schedule 4");
    EXPECT_TRUE((*initial)->timers().empty());
    EXPECT_EQ(device.cloud.database->operations, operations) << "nothing is written";
}

TEST(ScheduleListPage, ASchedulePutTogetherInTheEditorShowsUpInTheList)
{
    ControllerDevice device;
    PageScene list(kListPage);
    ASSERT_NE(list.waitFor("newScheduleButton"), nullptr);
    // Stands in for what navigation hands to the editor under route key 7, so it is set before the
    // page with that key is created. No other place holds the name "Schedule 1": a list row with
    // it shows that the editor took this schedule over and stored it.
    device.navigation.extras[7] = std::make_shared<const MSchedule>("Schedule 1", std::vector<MTimerProfilePtr>{});
    PageScene editor("ScheduleEditorPage { routeKey: 7; sourceId: \"own001\"; scheduleId: \"new001\" }");
    ASSERT_NE(editor.waitFor("addTimerButton"), nullptr);
    // No document new001 exists up to here; adding a timer is the change that makes the editor
    // write one.
    editor.click(editor.find("addTimerButton"));

    ASSERT_TRUE(ownRowsShown(list, 1));
    EXPECT_EQ(titles(list, "ownScheduleRow"), QStringList{"Schedule 1"});
    EXPECT_EQ(subtitles(list, "ownScheduleRow"), QStringList{"own001:new001"});
}

TEST(ScheduleListPage, CopiesOwnAndImportedSchedulesIntoTheOwnList)
{
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"A", 60}, {"B", 90}});
    device.putSchedule("other1", "x9", "Panel", {{"C", 30}});
    importReference(device, ImportedSchedule("other1", "x9", std::string("Their panel")));
    PageScene scene(kListPage);
    ASSERT_TRUE(ownRowsShown(scene, 1));
    QQuickItem* copy = PageScene::findIn(scene.find("ownScheduleRow"), "copyButton");
    EXPECT_EQ(copy->property("tooltip").toString(), "Create a copy of this schedule");
    scene.click(copy);
    // Waiting for the first copy before asking for the second lets the row count tell the two
    // apart.
    ASSERT_TRUE(ownRowsShown(scene, 2));

    copy = PageScene::findIn(scene.find("importedScheduleRow"), "copyButton");
    EXPECT_EQ(copy->property("tooltip").toString(), "Create a local copy of this schedule");
    scene.click(copy);
    ASSERT_TRUE(ownRowsShown(scene, 3));
    // The copy takes its name from the schedule document, "Panel", and not from the import's own
    // label "Their panel". The copies stand before "Talks" because the list stays sorted.
    EXPECT_EQ(titles(scene, "ownScheduleRow"), (QStringList{"Copy of Panel", "Copy of Talks", "Talks"}));
    EXPECT_EQ(titles(scene, "importedScheduleRow"), QStringList{"Their panel"}) << "the import stays";
}

TEST(ScheduleListPage, ASwipedRowGoesAtOnceAndItsScheduleWhenTheUndoTimeHasPassed)
{
    FakeClock clock;
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Keep", {});
    device.putSchedule("own001", "s2", "Drop", {});
    device.putSchedule("other1", "x9", "Panel", {});
    importReference(device, ImportedSchedule("other1", "x9", std::string("Panel")));
    PageScene scene(kListPage);
    ASSERT_TRUE(ownRowsShown(scene, 2));
    // "Drop" sorts before "Keep", so it is the first row although it was stored second. The check
    // below guards this, since the rest of the test deletes that row.
    QQuickItem* drop = scene.findAll("ownScheduleRow")[0];
    ASSERT_EQ(drop->property("title").toString(), "Drop");

    // A quarter of the width, from 10 % to 35 %, is too short to remove the row; the 60 % swipe
    // further down is enough. Together they only bracket the threshold, they do not fix it.
    scene.drag(drop, {drop->width() * 0.25, 0}, {0.1, 0.5});
    ASSERT_TRUE(waitUntil([&] { return drop->property("offset").toDouble() == 0; })) << "a short swipe springs back";
    EXPECT_EQ(scene.find("undoSnackbar"), nullptr);

    scene.drag(drop, {drop->width() * 0.6, 0}, {0.1, 0.5});
    ASSERT_TRUE(ownRowsShown(scene, 1));
    EXPECT_EQ(titles(scene, "ownScheduleRow"), QStringList{"Keep"});
    ASSERT_NE(scene.find("undoSnackbar"), nullptr);
    EXPECT_EQ(textOf(PageScene::findIn(scene.find("undoSnackbar"), "snackbarText")), "Schedule deleted");
    EXPECT_EQ(textOf(PageScene::findIn(scene.find("undoSnackbar"), "snackbarAction")), "Undo");
    scene.shoot("schedule-list-undo");
    // Stops 100 ms short of ten seconds; the further 100 ms below completes them and triggers the
    // deletion. Draining the events first gives a deletion that came too early the chance to show.
    clock.advance(9900ms);
    drainEvents();
    EXPECT_TRUE(device.cloud.fetch("controllers/own001/schedules/s2").has_value()) << "other devices still have it";
    clock.advance(100ms);
    ASSERT_TRUE(waitUntil([&] { return !device.cloud.fetch("controllers/own001/schedules/s2").has_value(); }));
    EXPECT_EQ(scene.find("undoSnackbar"), nullptr) << "too late to undo";
    EXPECT_EQ(titles(scene, "ownScheduleRow"), QStringList{"Keep"});

    QQuickItem* imported = scene.find("importedScheduleRow");
    // The opposite direction works too. The swipe starts at 90 % of the width and ends at 30 %, so
    // it stays within the row.
    scene.drag(imported, {-imported->width() * 0.6, 0}, {0.9, 0.5});
    ASSERT_TRUE(waitUntil([&] { return scene.find("importedScheduleRow") == nullptr; }));
    EXPECT_EQ(textOf(PageScene::findIn(scene.find("undoSnackbar"), "snackbarText")), "Imported schedule removed");
    EXPECT_EQ(storedImports(device).size(), 1u) << "kept until the undo time has passed";
    clock.advance(PendingRemoval::kUndoTime);
    ASSERT_TRUE(waitUntil([&] { return storedImports(device).empty(); }));
    // That was the only import, so the heading goes with it.
    EXPECT_EQ(scene.find("importedHeading"), nullptr);
    EXPECT_TRUE(device.cloud.fetch("controllers/other1/schedules/x9").has_value()) << "the owner keeps it";
}

TEST(ScheduleListPage, UndoWithinTheTimeBringsTheRowBackInItsPlaceAndDeletesNothing)
{
    FakeClock clock;
    ControllerDevice device;
    for (const auto& [id, name] : std::vector<std::pair<std::string, std::string>>{{"s1", "Alpha"}, {"s2", "Beta"}, {"s3", "Gamma"}})
        device.putSchedule("own001", id, name, {{"A", 60}});
    importReference(device, ImportedSchedule("other1", "x9", std::string("First")));
    importReference(device, ImportedSchedule("other1", "y1", std::string("Second")));
    PageScene scene(kListPage);
    ASSERT_TRUE(ownRowsShown(scene, 3));
    const QStringList own{"Alpha", "Beta", "Gamma"};
    const QStringList imports{"First", "Second"};

    // The middle row is taken so that a row put back at either end would show up in the comparison
    // of titles.
    QQuickItem* beta = scene.findAll("ownScheduleRow")[1];
    scene.drag(beta, {-beta->width() * 0.6, 0}, {0.9, 0.5});
    ASSERT_TRUE(ownRowsShown(scene, 2));
    // One second is left of the ten, so the snackbar must still offer its action.
    clock.advance(9s);
    scene.click(PageScene::findIn(scene.find("undoSnackbar"), "snackbarAction"));
    ASSERT_TRUE(ownRowsShown(scene, 3));
    EXPECT_EQ(titles(scene, "ownScheduleRow"), own);
    EXPECT_EQ(scene.find("undoSnackbar"), nullptr);

    // Imports keep the order in which they were added, so the first one has to return to the first
    // place and not to the end.
    QQuickItem* first = scene.findAll("importedScheduleRow")[0];
    scene.drag(first, {first->width() * 0.6, 0}, {0.1, 0.5});
    ASSERT_TRUE(waitUntil([&] { return scene.findAll("importedScheduleRow").size() == 1; }));
    scene.click(PageScene::findIn(scene.find("undoSnackbar"), "snackbarAction"));
    ASSERT_TRUE(waitUntil([&] { return scene.findAll("importedScheduleRow").size() == 2; }));
    EXPECT_EQ(titles(scene, "importedScheduleRow"), imports);

    // Counts from after both undos. An undone removal whose timer still ran would fire within the
    // 30 s below and change this number.
    const int operations = device.cloud.database->operations;
    clock.advance(30s);
    drainEvents();
    EXPECT_EQ(device.cloud.database->operations, operations) << "nothing was written";
    EXPECT_TRUE(device.cloud.fetch("controllers/own001/schedules/s2").has_value());
    // Imports live in the preferences, which the database counter does not cover, so they are
    // checked on their own.
    EXPECT_EQ(storedImports(device).size(), 2u);
    EXPECT_EQ(titles(scene, "ownScheduleRow"), own);
}

TEST(ScheduleListPage, AnotherRemovalLeavingThePageOrQuittingCarriesOutTheOneWaiting)
{
    // Installed but not advanced in this test: each deletion below must come from quitting, from
    // the next removal or from leaving the page, and cannot come from the undo time running out.
    FakeClock clock;
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Alpha", {});
    device.putSchedule("own001", "s2", "Beta", {});
    device.putSchedule("own001", "s3", "Gamma", {});
    {
        // The inner block ends the scene while Beta's removal is still waiting; the device is
        // declared outside it, so the database can be looked at afterwards.
        PageScene scene(kListPage);
        ASSERT_TRUE(ownRowsShown(scene, 3));
        QQuickItem* gamma = scene.findAll("ownScheduleRow")[2];
        scene.drag(gamma, {gamma->width() * 0.6, 0}, {0.1, 0.5});
        ASSERT_TRUE(ownRowsShown(scene, 2));
        // The app quits within the undo time: what the user asked for is carried out.
        ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        // Checked without a wait on purpose. The direct call has run its handlers when it returns,
        // and in a real quit no event loop would follow to finish a write left in the queue.
        EXPECT_FALSE(device.cloud.fetch("controllers/own001/schedules/s3").has_value()) << "written before the loop ends";
        EXPECT_EQ(scene.find("undoSnackbar"), nullptr);

        QQuickItem* alpha = scene.findAll("ownScheduleRow")[0];
        scene.drag(alpha, {alpha->width() * 0.6, 0}, {0.1, 0.5});
        ASSERT_TRUE(ownRowsShown(scene, 1));
        QQuickItem* beta = scene.find("ownScheduleRow");
        scene.drag(beta, {beta->width() * 0.6, 0}, {0.1, 0.5});
        ASSERT_TRUE(ownRowsShown(scene, 0));
        ASSERT_TRUE(waitUntil([&] { return !device.cloud.fetch("controllers/own001/schedules/s1").has_value(); }))
            << "replaced by the next removal, the first is carried out";
        // Only one removal waits at a time: Beta's took the place of Alpha's, which was carried
        // out, and Beta itself is still there to be undone.
        EXPECT_TRUE(device.cloud.fetch("controllers/own001/schedules/s2").has_value());
    }
    ASSERT_TRUE(waitUntil([&] { return !device.cloud.fetch("controllers/own001/schedules/s2").has_value(); }))
        << "leaving the page keeps what the user asked for";
}

TEST(ScheduleListPage, DeleteFromTheRowMenuOrTheDeleteKeyAsksFirst)
{
    FakeClock clock;
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {});
    importReference(device, ImportedSchedule("other1", "x9", std::string("Panel")));
    PageScene scene(kListPage);
    ASSERT_TRUE(ownRowsShown(scene, 1));

    scene.click(PageScene::findIn(scene.find("ownScheduleRow"), "rowMenuButton"));
    QQuickItem* entry = scene.waitFor("rowDeleteItem");
    // Own schedules say "Delete", imports say "Remove" further down, as removing an import leaves
    // the owner's schedule alone.
    EXPECT_EQ(textOf(entry), "Delete\u2026");
    scene.click(entry);
    ASSERT_NE(scene.waitFor("dialogButton_Delete"), nullptr);
    EXPECT_TRUE(scene.showsText("Delete schedule?"));
    EXPECT_TRUE(scene.showsText("\u201cTalks\u201d will be deleted for every device that uses it."));
    scene.click(scene.find("dialogButton_Cancel"));
    // The dialog has to be gone before the test goes on, or the later wait for the same button
    // could find the old one.
    ASSERT_TRUE(waitUntil([&] { return scene.find("dialogButton_Delete") == nullptr; }));
    EXPECT_TRUE(ownRowsShown(scene, 1)) << "cancelled: nothing happens";
    EXPECT_EQ(scene.find("undoSnackbar"), nullptr);

    // The Delete key on the row in focus asks the same question.
    QQuickItem* row = scene.find("ownScheduleRow");
    // The item that takes the focus lies three levels above the title label. This depends on how
    // the row is nested: a layer added or taken away in the row means changing this chain.
    QMetaObject::invokeMethod(PageScene::findIn(row, "rowTitle")->parentItem()->parentItem()->parentItem(), "forceActiveFocus");
    scene.key(Qt::Key_Delete);
    ASSERT_NE(scene.waitFor("dialogButton_Delete"), nullptr);
    EXPECT_TRUE(ownRowsShown(scene, 1)) << "nothing goes before the answer";
    scene.click(scene.find("dialogButton_Delete"));
    ASSERT_TRUE(waitUntil([&] { return scene.find("dialogButton_Delete") == nullptr; }));
    ASSERT_TRUE(ownRowsShown(scene, 0));
    EXPECT_EQ(textOf(PageScene::findIn(scene.find("undoSnackbar"), "snackbarText")), "Schedule deleted");
    // Confirming does not skip the undo time: the row is gone and the snackbar shown, but the
    // document stays until the clock has moved on.
    EXPECT_TRUE(device.cloud.fetch("controllers/own001/schedules/s1").has_value());
    clock.advance(PendingRemoval::kUndoTime);
    ASSERT_TRUE(waitUntil([&] { return !device.cloud.fetch("controllers/own001/schedules/s1").has_value(); }));

    scene.click(PageScene::findIn(scene.find("importedScheduleRow"), "rowMenuButton"));
    entry = scene.waitFor("rowDeleteItem");
    EXPECT_EQ(textOf(entry), "Remove\u2026");
    scene.click(entry);
    ASSERT_NE(scene.waitFor("dialogButton_Remove"), nullptr);
    EXPECT_TRUE(scene.showsText("Remove imported schedule?"));
    scene.click(scene.find("dialogButton_Remove"));
    ASSERT_TRUE(waitUntil([&] { return scene.find("importedScheduleRow") == nullptr; }));
    clock.advance(PendingRemoval::kUndoTime);
    ASSERT_TRUE(waitUntil([&] { return storedImports(device).empty(); }));
}

TEST(ScheduleListPage, DeletingTheLiveScheduleTellsItsDisplaysAndStopsItsTimer)
{
    FakeClock clock;
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Live", {{"A", 300}});
    device.putSchedule("own001", "s2", "Other", {{"B", 300}});
    // The schedule page is needed only to press play, which makes s1 the live schedule; the list
    // page is opened beside it later.
    PageScene schedule("SchedulePage { sourceId: \"own001\"; scheduleId: \"s1\" }");
    QQuickItem* play = schedule.waitFor("playButton");
    ASSERT_NE(play, nullptr);
    schedule.click(play);
    // A start time together with a null stop time marks a running timer. Deleting before this is
    // stored would test a schedule that is not live.
    ASSERT_TRUE(waitUntil([&] {
        const auto doc = device.cloud.fetch("controllers/own001");
        return doc && (*doc)["started"].is_string() && (*doc)["stopped"].is_null();
    }));
    clock.advance(30s);
    PageScene scene(kListPage);
    ASSERT_TRUE(ownRowsShown(scene, 2));
    // The schedule that is not live goes first, so that the missing cue can be checked before the
    // live one sets it.
    QQuickItem* other = scene.findAll("ownScheduleRow")[1];
    scene.drag(other, {other->width() * 0.6, 0}, {0.1, 0.5});
    ASSERT_TRUE(ownRowsShown(scene, 1));
    clock.advance(PendingRemoval::kUndoTime);
    ASSERT_TRUE(waitUntil([&] { return !device.cloud.fetch("controllers/own001/schedules/s2").has_value(); }));
    drainEvents();
    // The cue document may not exist yet, which counts the same as one without the key.
    EXPECT_FALSE(device.cloud.fetch("controllers/own001/cues/live").value_or(db::Json::object()).contains("schedule_deleted"))
        << "another schedule's deletion leaves the displays alone";

    QQuickItem* live = scene.find("ownScheduleRow");
    scene.drag(live, {live->width() * 0.6, 0}, {0.1, 0.5});
    ASSERT_TRUE(ownRowsShown(scene, 0));
    clock.advance(PendingRemoval::kUndoTime);
    // The cue is what tells the displays, and it goes into a document of its own, not into the
    // timer document checked below.
    ASSERT_TRUE(waitUntil([&] {
        const auto cues = device.cloud.fetch("controllers/own001/cues/live");
        return cues && cues->value("schedule_deleted", false);
    }));
    const auto timer = device.cloud.fetch("controllers/own001");
    ASSERT_TRUE(timer.has_value());
    EXPECT_EQ(timer->size(), 4u) << "the timer document keeps its four keys";
    EXPECT_TRUE((*timer)["stopped"].is_string()) << "stopped where it stood, not counting on";
    // The 300 s of timer A in milliseconds, at full length: the time run is not taken off here,
    // although the clock has moved on by 30 s and two undo times.
    EXPECT_EQ((*timer)["remaining_duration"], 300000);
}

TEST(ScheduleListPage, RowsOfEqualIdentityAreAllListedAndGoTogether)
{
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Mine", {});
    importReference(device, ImportedSchedule("other1", "x9", std::string("First")));
    importReference(device, ImportedSchedule("other1", "x9", std::string("Again")));
    // This import points at the controller's own schedule and has no name, which shows as the
    // placeholder. The next one has an empty name, which shows as an empty title, so for imports
    // "no name" and "empty name" differ.
    importReference(device, ImportedSchedule("own001", "s1", std::nullopt));
    importReference(device, ImportedSchedule("other1", "y1", std::string("")));
    PageScene scene(kListPage);
    ASSERT_TRUE(ownRowsShown(scene, 1));
    ASSERT_TRUE(waitUntil([&] { return scene.findAll("importedScheduleRow").size() == 4; }));
    EXPECT_EQ(titles(scene, "importedScheduleRow"), (QStringList{"First", "Again", "[Unnamed Schedule]", ""}));

    QQuickItem* again = scene.findAll("importedScheduleRow")[1];
    // The swiped row shares other1:x9 with "First". Removal goes by source and schedule id, so
    // both go and 4 rows become 2.
    scene.drag(again, {again->width() * 0.7, 0}, {0.1, 0.5});
    ASSERT_TRUE(waitUntil([&] { return scene.findAll("importedScheduleRow").size() == 2; }));
    EXPECT_EQ(titles(scene, "importedScheduleRow"), (QStringList{"[Unnamed Schedule]", ""}));
    // An import with the same identity as an own schedule does not disturb the own row.
    EXPECT_EQ(titles(scene, "ownScheduleRow"), QStringList{"Mine"});
}

namespace {

// The row named `rowName` that holds the keyboard focus; null for none.
QQuickItem* focusedRow(const PageScene& scene, const QString& rowName)
{
    // The focus sits on an item inside the row, so the search climbs the parents until the name
    // matches. With no focus item the loop does not run and the result is null.
    for (QQuickItem* item = scene.window()->activeFocusItem(); item; item = item->parentItem()) {
        if (item->objectName() == rowName)
            return item;
    }
    return nullptr;
}

}  // namespace

// Every action of the list is reached by keys: Tab stops on each row and on "+ New Schedule" and
// "+ Import Schedule", each with its focus ring; on a row F2 edits it, Ctrl+D copies it and
// Delete asks before it deletes; Ctrl+N and Ctrl+I work wherever the focus is.
TEST(ScheduleListPage, EveryActionIsReachedByKeys)
{
    FakeClock clock;
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"A", 60}});
    device.putSchedule("other1", "x9", "Panel", {{"C", 30}});
    importReference(device, ImportedSchedule("other1", "x9", std::string("Their panel")));
    PageScene scene(kListPage);
    ASSERT_TRUE(ownRowsShown(scene, 1));

    QStringList stops;
    // Fourteen steps are more than the four stops looked for, as the page has others besides. Only
    // their presence is checked, not their order.
    for (int i = 0; i < 14; ++i) {
        scene.key(Qt::Key_Tab);
        QQuickItem* focused = scene.window()->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        EXPECT_NE(PageScene::findIn(focused, "focusRing"), nullptr) << "no focus ring at stop " << i;
        // A row is noted by its kind, since the item with the focus lies inside it; other stops go
        // by their own object name.
        stops << (focusedRow(scene, "ownScheduleRow") ? "ownRow"
                  : focusedRow(scene, "importedScheduleRow") ? "importedRow"
                  : focused->objectName());
    }
    for (const char* stop : {"ownRow", "newScheduleButton", "importedRow", "importScheduleButton"})
        EXPECT_TRUE(stops.contains(stop)) << stop << " is never reached: " << stops.join(", ").toStdString();

    // Where the fourteen steps ended is not fixed, so the test tabs on until an own row has the
    // focus.
    while (!focusedRow(scene, "ownScheduleRow"))
        scene.key(Qt::Key_Tab);
    scene.key(Qt::Key_F2);
    // Editing is pushed on top of the list, while a new schedule uses "go". The navigation is only
    // recorded, so the row keeps the focus for Ctrl+D.
    ASSERT_EQ(device.navigation.locations, QStringList{"push /controller/own001/s1/edit"});
    scene.key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(ownRowsShown(scene, 2));
    EXPECT_EQ(titles(scene, "ownScheduleRow"), (QStringList{"Copy of Talks", "Talks"}));

    // Delete asks; Escape keeps the schedule, "Delete" deletes it.
    while (!focusedRow(scene, "ownScheduleRow") || focusedRow(scene, "ownScheduleRow")->property("title") != "Talks")
        scene.key(Qt::Key_Tab);
    // Two own rows exist now, so the loop above looked for the title as well; without it the copy
    // could be the one deleted.
    scene.key(Qt::Key_Delete);
    ASSERT_NE(scene.waitFor("dialogButton_Delete"), nullptr) << "Delete did not ask";
    EXPECT_TRUE(scene.showsText("Delete schedule?"));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return scene.find("dialogButton_Delete") == nullptr; }));
    EXPECT_TRUE(device.cloud.fetch("controllers/own001/schedules/s1").has_value());
    // Pressed without tabbing again: Escape must have given the focus back to the same row.
    scene.key(Qt::Key_Delete);
    scene.click(scene.waitFor("dialogButton_Delete"));
    ASSERT_TRUE(ownRowsShown(scene, 1));
    EXPECT_EQ(titles(scene, "ownScheduleRow"), QStringList{"Copy of Talks"});
    clock.advance(PendingRemoval::kUndoTime);
    ASSERT_TRUE(waitUntil([&] { return !device.cloud.fetch("controllers/own001/schedules/s1").has_value(); }));
    // Looks for the object itself and not for a visible item, so it waits until the dialog is gone
    // and not merely hidden before the shortcuts are tried.
    ASSERT_TRUE(waitUntil([&] { return scene.findObject("optionsDialog") == nullptr; }));

    scene.key(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return scene.find("importNameField") != nullptr; })) << "Ctrl+I opened no import";
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return scene.find("importNameField") == nullptr; }));
    // Drops the location recorded for F2, so that the single entry expected below can only come
    // from Ctrl+N.
    device.navigation.locations.clear();
    scene.key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(device.navigation.locations.size(), 1);
    // The id between the two ends is newly made, so only the start and the end of the location are
    // compared.
    EXPECT_TRUE(device.navigation.locations[0].startsWith("go /controller/own001/")) << device.navigation.locations[0].toStdString();
    EXPECT_TRUE(device.navigation.locations[0].endsWith("/edit"));
}
