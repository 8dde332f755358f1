// The import dialog of the schedule list, and the list's failure and retry.
#include "page_scene.h"

#include "services/preferences/imported_schedules.h"

#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::ControllerDevice;
using pacelark::testing::drainEvents;
using pacelark::testing::PageScene;
using pacelark::testing::runTask;
using pacelark::testing::textOf;
using pacelark::testing::waitUntil;

namespace {

// Reads the list through the device's container, not from the rows on screen, so a check can tell
// what was stored from what is drawn.
std::vector<ImportedSchedule> storedImports(ControllerDevice& device)
{
    return state::read(*device.cloud.container, importedScheduleListProvider());
}

// Build it after a ControllerDevice in the same scope: the device installs the providers that the
// page reads, and being declared first it also outlives the scene.
struct ImportScene : PageScene {
    ImportScene() : PageScene("ScheduleListPage {}", {640, 720}) {}

    // The name field serves as the sign that the dialog is up. A null result means that the button
    // was not found or the field did not appear, so callers assert on it before they fill anything
    // in.
    QQuickItem* openDialog() const
    {
        QQuickItem* button = waitFor("importScheduleButton");
        if (!button)
            return nullptr;
        click(button);
        return waitFor("importNameField");
    }
    // Since find skips invisible items, a dialog that still exists as an object but is hidden
    // counts as closed.
    bool dialogOpen() const { return find("importNameField") != nullptr; }
    // Types into the three fields, in the order the user meets them.
    void fill(const QString& name, const QString& controllerId, const QString& scheduleId) const
    {
        // The first pair names its type, which lets the two plain brace lists after it convert to
        // the same pair of field name and text.
        for (const auto& [field, text] : {std::pair{"importNameField", name}, {"importControllerField", controllerId},
                                          {"importScheduleField", scheduleId}}) {
            QQuickItem* item = find(field);
            click(item);
            // As a user does: type once the field shows that it has the keyboard.
            EXPECT_TRUE(waitUntil([&] { return item && item->hasActiveFocus(); })) << field;
            type(text);
        }
    }
    // A field that is not visible reads as "<missing>", so expecting three empty strings also
    // proves that all three fields are there.
    QStringList fieldTexts() const
    {
        return {textOf(find("importNameField")), textOf(find("importControllerField")),
                textOf(find("importScheduleField"))};
    }
    // Buttons are named after their labels: press("Import") clicks the item "dialogButton_Import".
    void press(const QString& label) const { click(find("dialogButton_" + label)); }
};

}  // namespace

TEST(ScheduleImport, DialogAsksForANameAndTheTwoIdsSideBySide)
{
    ControllerDevice device;
    ImportScene scene;
    ASSERT_NE(scene.openDialog(), nullptr);
    EXPECT_TRUE(scene.showsText("Import a Schedule"));
    EXPECT_EQ(scene.fieldTexts(), (QStringList{"", "", ""}));
    QQuickItem* controller = scene.find("importControllerField");
    QQuickItem* schedule = scene.find("importScheduleField");
    EXPECT_NEAR(controller->width(), schedule->width(), 1.0);
    // mapToScene({}) gives the item's top left corner in window coordinates. Equal y values put
    // the two id fields on one row, and the larger y checked next puts that row under the name
    // field.
    EXPECT_NEAR(controller->mapToScene({}).y(), schedule->mapToScene({}).y(), 0.5);
    EXPECT_GT(controller->mapToScene({}).y(), scene.find("importNameField")->mapToScene({}).y());
    EXPECT_TRUE(scene.showsText(":"));
    EXPECT_NE(scene.find("dialogButton_Cancel"), nullptr);
    EXPECT_NE(scene.find("dialogButton_Import"), nullptr);

    // The fields are filled before Cancel so that there is something to discard; cancelling an
    // empty dialog would not show that typed values are left unsaved.
    scene.fill("x", "y", "z");
    scene.press("Cancel");
    ASSERT_TRUE(waitUntil([&] { return !scene.dialogOpen(); }));
    EXPECT_TRUE(storedImports(device).empty());
}

// A fast user picks a field while the dialog is still appearing and types: the field keeps the
// focus and the text once the dialog has opened, rather than the focus jumping to the first field.
TEST(ScheduleImport, AFieldChosenWhileTheDialogOpensKeepsTheFocusAndTheText)
{
    ControllerDevice device;
    ImportScene scene;
    QQuickItem* button = scene.waitFor("importScheduleButton");
    ASSERT_NE(button, nullptr);
    scene.click(button);
    // openDialog is not used here because it waits for the name field, and the dialog could be
    // fully open by then. findObject looks once, by name, and returns at once.
    QObject* dialog = scene.findObject("importDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->property("opened").toBool()) << "the dialog is still appearing";
    auto* name = qobject_cast<QQuickItem*>(scene.findObject("importNameField"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->hasActiveFocus()) << "the first field takes the keyboard as soon as the dialog appears";

    auto* schedule = qobject_cast<QQuickItem*>(scene.findObject("importScheduleField"));
    ASSERT_NE(schedule, nullptr);
    scene.click(schedule);
    scene.type("go");
    // The word is typed in two halves around the moment of opening. If the focus jumped back to
    // the first field at that point, "go" would stay here and "ne" would land in the name field.
    ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }));
    scene.type("ne");
    EXPECT_TRUE(schedule->hasActiveFocus());
    EXPECT_EQ(scene.fieldTexts(), (QStringList{"", "", "gone"}));
}

TEST(ScheduleImport, AnExistingScheduleIsAddedWithTheNameAsTyped)
{
    // The second round types nothing as the name. Each round has a fresh device, so exactly one
    // stored import is expected both times.
    for (const QString& name : {QString("Their talks"), QString()}) {
        ControllerDevice device;
        // The document's own name, "Panel", differs from the typed one, so the row's title shows
        // which of the two is used.
        device.putSchedule("other1", "x9", "Panel", {{"A", 60}, {"B", 30}});
        ImportScene scene;
        ASSERT_NE(scene.openDialog(), nullptr);
        scene.fill(name, "other1", "x9");
        scene.press("Import");
        ASSERT_TRUE(waitUntil([&] { return !scene.dialogOpen(); }));
        ASSERT_TRUE(waitUntil([&] { return scene.find("importedScheduleRow") != nullptr; }));
        QQuickItem* row = scene.find("importedScheduleRow");
        EXPECT_EQ(textOf(PageScene::findIn(row, "rowTitle")), name) << "an empty name stays empty";
        EXPECT_EQ(textOf(PageScene::findIn(row, "rowSubtitle")), "other1:x9");
        const auto stored = storedImports(device);
        // An assertion rather than an expectation, because the next line reads the first element.
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].name(), name.toStdString());
        EXPECT_TRUE(device.cloud.preferences->getString("schedule/other1/x9").has_value())
            << "the check loads the running state as opening the schedule would";
    }
}

TEST(ScheduleImport, AMissingScheduleSaysNotFoundAndKeepsTheTexts)
{
    ControllerDevice device;
    ImportScene scene;
    ASSERT_NE(scene.openDialog(), nullptr);
    scene.fill("Mine", "nobody", "gone");
    scene.shoot("import-dialog");
    scene.press("Import");
    ASSERT_NE(scene.waitFor("dialogButton_Okay"), nullptr);
    scene.shoot("import-not-found");
    EXPECT_TRUE(scene.showsText("Not Found"));
    EXPECT_TRUE(
        scene.showsText("Unable to find schedule. Please double check the IDs you entered and your connection."));
    scene.press("Okay");
    // The notice has to be gone before the fields are read, as what counts is that the import
    // dialog beneath it stays open with its texts.
    ASSERT_TRUE(waitUntil([&] { return scene.find("dialogButton_Okay") == nullptr; }));
    ASSERT_TRUE(scene.dialogOpen());
    EXPECT_EQ(scene.fieldTexts(), (QStringList{"Mine", "nobody", "gone"}));
    EXPECT_TRUE(storedImports(device).empty());

    // Fixed ids on a second press: each press makes its own check.
    device.putSchedule("other1", "x9", "Panel", {});
    QQuickItem* controllerField = scene.find("importControllerField");
    // The texts are set directly because the fields still hold the old ids, and typed letters
    // would be added to those.
    controllerField->setProperty("text", "other1");
    scene.find("importScheduleField")->setProperty("text", "x9");
    scene.press("Import");
    ASSERT_TRUE(waitUntil([&] { return !scene.dialogOpen(); }));
    ASSERT_EQ(storedImports(device).size(), 1u);
}

TEST(ScheduleImport, ACheckThatEndsAfterTheDialogClosedDoesNothing)
{
    // Both outcomes matter: a found schedule would be stored and a missing one would raise the
    // notice, and neither may happen once the dialog is closed.
    for (const bool exists : {true, false}) {
        ControllerDevice device;
        if (exists)
            device.putSchedule("other1", "x9", "Panel", {});
        ImportScene scene;
        ASSERT_NE(scene.openDialog(), nullptr);
        scene.fill("Late", "other1", "x9");
        // Reads are held from here so that the one started by the submit below is still waiting
        // when the dialog closes.
        device.cloud.database->holdReads = true;
        // "Import", then "Cancel" before the check can have come back.
        QObject* dialog = scene.findObject("importDialog");
        // invokeMethod returns false when the dialog has no method of that name, so a renamed
        // submit or close fails here instead of being skipped.
        ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "submit"));
        ASSERT_TRUE(QMetaObject::invokeMethod(dialog, "close"));
        ASSERT_TRUE(waitUntil([&] { return !scene.dialogOpen(); }));
        // The wait below has a condition that is never true. It just runs events for its 300 ms,
        // and its false result is expected, so nothing checks it.
        device.cloud.database->holdReads = false;
        // Let the check finish.
        waitUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_TRUE(storedImports(device).empty()) << (exists ? "found" : "not found");
        EXPECT_EQ(scene.find("dialogButton_Okay"), nullptr) << "no notice for a closed dialog";
    }
}

TEST(ScheduleImport, ListFailureShowsTheErrorAndRetryLoadsAgain)
{
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {});
    // Set before the page is built, because the page's first load is the one that has to fail.
    device.cloud.database->failReads = true;
    PageScene scene("ScheduleListPage {}");
    QQuickItem* message = scene.waitFor("errorMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(textOf(message),
              "There was an error loading your schedules. This could be a connection issue.\nPlease try again.");
    scene.shoot("schedule-list-error");

    // Reads must work again before the click; the row can then appear only through a new load, not
    // from the failed one.
    device.cloud.database->failReads = false;
    scene.click(scene.find("retryButton"));
    ASSERT_TRUE(waitUntil([&] { return scene.find("ownScheduleRow") != nullptr; }));
    EXPECT_EQ(textOf(PageScene::findIn(scene.find("ownScheduleRow"), "rowTitle")), "Talks");
}

TEST(ScheduleImport, WhileTheListLoadsAProgressCircleIsCentred)
{
    ControllerDevice device;
    // With reads held the list cannot finish loading, so the circle stays up long enough to be
    // measured.
    device.cloud.database->holdReads = true;
    PageScene scene("ScheduleListPage {}");
    QQuickItem* progress = scene.waitFor("scheduleListProgress");
    ASSERT_NE(progress, nullptr);
    const QPointF centre = progress->mapToScene({progress->width() / 2, progress->height() / 2});
    EXPECT_NEAR(centre.x(), scene.window()->width() / 2.0, 1.0);
    device.cloud.database->holdReads = false;
    ASSERT_NE(scene.waitFor("newScheduleButton"), nullptr);
    // Lets queued events run while the page and its device both still exist.
    drainEvents();
}
