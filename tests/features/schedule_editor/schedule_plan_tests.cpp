// The plan in the schedule editor: the planned start typed as a date and a time of day, the
// offset mode, and a timer's fixed start in its options dialog beside its end time.
#include "page_scene.h"
#include "features/schedule_editor/plan_form.h"
#include "models/instant_text.h"

#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::ControllerDevice;
using pacelark::testing::PageScene;
using pacelark::testing::textOf;
using pacelark::testing::waitUntil;

namespace {

// Checks the planned start at two levels: the plain conversion between typed texts and an instant,
// and the editor page driven by clicks and keys over the embedded database. The page tests store a
// schedule under own001/s1, open the page through PlanScene and compare what its fields show with
// the document at this path. The page writes asynchronously, so a test first waits for the stored
// document to change and then compares exact values.
const char* kDocument = "controllers/own001/schedules/s1";

TEST(PlannedStartForm, TheFieldsGiveAnInstantOnTheLocalClockOrSayWhatIsWrong)
{
    // Supplies the day when the date is left empty: "18:45" alone gives 2027-01-05T18:45, and the
    // 07:15 is dropped.
    const Instant today = parseInstant("2027-01-05T07:15");
    struct Case {
        const char* date;
        const char* time;
        // An empty optional is a valid answer, "no planned start", and is kept apart from a
        // problem: both texts empty give the former, a date without a time the latter.
        std::variant<std::optional<Instant>, PlannedStartProblem> expected;
    };
    // Spaces around the date and a one-digit hour are accepted, a one-digit month or day is not.
    // 2027-02-30 has the right form but names no day, so it is a calendar problem and not a date
    // problem.
    const Case cases[] = {
        {"2027-01-05", "09:00", std::optional<Instant>(parseInstant("2027-01-05T09:00"))},
        {" 2027-02-28 ", "9:30", std::optional<Instant>(parseInstant("2027-02-28T09:30"))},
        {"", "18:45", std::optional<Instant>(parseInstant("2027-01-05T18:45"))},
        {"", "", std::optional<Instant>()},
        {"2027-01-05", "", PlannedStartProblem::time},
        {"2027-01-05", "24:00", PlannedStartProblem::time},
        {"05/01/2027", "09:00", PlannedStartProblem::date},
        {"2027-1-5", "09:00", PlannedStartProblem::date},
        {"2027-02-30", "09:00", PlannedStartProblem::calendar},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readPlannedStart({c.date, c.time}, today), c.expected) << c.date << " " << c.time;
    const PlannedStartTexts shown = plannedStartTexts(parseInstant("2027-03-01T08:05"));
    EXPECT_EQ(shown.date, "2027-03-01");
    EXPECT_EQ(shown.time, "08:05");
}

// Keeps only a reference to the device, which therefore has to be declared before the scene and
// outlive it.
struct PlanScene : PageScene {
    explicit PlanScene(ControllerDevice& device)
        : PageScene("ScheduleEditorPage { routeKey: 5; sourceId: \"own001\"; scheduleId: \"s1\" }", {720, 900}, true),
          device(device)
    {
    }
    // Keys go to whatever has the focus, so the wait keeps the text out of the field filled
    // before. An empty text types nothing and just moves the focus.
    void fill(const char* name, const QString& text) const
    {
        QQuickItem* item = find(name);
        click(item);
        EXPECT_TRUE(waitUntil([&] { return item && item->hasActiveFocus(); })) << name;
        type(text);
    }
    // Fetches anew on each call, so it can be polled; a document that does not exist reads as an
    // empty object.
    db::Json stored() const { return device.cloud.fetch(kDocument).value_or(db::Json::object()); }
    ControllerDevice& device;
};

TEST(SchedulePlanEditor, ThePlannedStartIsTypedTheModeTickedAndBothTakenAway)
{
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"Intro", 300}, {"Keynote", 1800}});
    PlanScene scene(device);
    ASSERT_NE(scene.waitFor("plannedTimeField"), nullptr);
    EXPECT_EQ(textOf(scene.find("plannedTimeField")), "");

    scene.fill("plannedDateField", "20270105");
    EXPECT_EQ(textOf(scene.find("plannedDateField")), "2027-01-05") << "typed through the mask";
    scene.fill("plannedTimeField", "0930");
    // Return in the time field takes both fields at once: the two texts become the single value
    // planned_start.
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return scene.stored().contains("planned_start"); }));
    EXPECT_EQ(scene.stored()["planned_start"], "2027-01-05T09:30:00.000");
    EXPECT_FALSE(scene.stored().contains("offset_mode"));

    scene.click(scene.find("relativeOffsetBox"));
    ASSERT_TRUE(waitUntil([&] { return scene.stored().value("offset_mode", "") == "relative"; }));

    // Read through the mask this is 25:61, out of range in hours and minutes. The refused entry
    // must leave the stored 09:30 alone.
    scene.fill("plannedTimeField", "2561");
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] {
        return textOf(scene.find("planProblem")) == "The planned start is not a time of day: type it as HH:MM, from 00:00 to 23:59.";
    }));
    EXPECT_EQ(scene.stored()["planned_start"], "2027-01-05T09:30:00.000") << "nothing taken";

    // The second click on the box unticks the mode, which has to remove offset_mode from the
    // document.
    scene.click(scene.find("relativeOffsetBox"));
    scene.fill("plannedDateField", "");
    // Filling with an empty text only focused the field; this one key press has to empty it.
    scene.key(Qt::Key_Backspace);
    scene.fill("plannedTimeField", "");
    scene.key(Qt::Key_Backspace);
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !scene.stored().contains("planned_start"); }));
    EXPECT_FALSE(scene.stored().contains("offset_mode"));
    EXPECT_EQ(scene.find("planProblem"), nullptr);
}

TEST(SchedulePlanEditor, ATimersFixedStartIsSetBesideItsEndTime)
{
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"Intro", 300}, {"Keynote", 1800}});
    PlanScene scene(device);
    ASSERT_NE(scene.waitFor("timerRow"), nullptr);
    // Each timer row has a button of this name, so the search is limited to the second row,
    // Keynote, which is also timers[1] in the document.
    scene.click(PageScene::findIn(scene.findAll("timerRow")[1], "timerOptionsButton"));
    ASSERT_TRUE(scene.waitFor("fixedStartField"));
    scene.fill("fixedStartField", "1015");
    scene.click(scene.find("dialogButton_Save"));
    ASSERT_TRUE(waitUntil([&] { return scene.stored()["timers"][1].contains("fixed_start"); }));
    EXPECT_EQ(scene.stored()["timers"][1]["fixed_start"], "10:15");
    EXPECT_TRUE(waitUntil([&] {
        return textOf(PageScene::findIn(scene.findAll("timerRow")[1], "timerOptionsSummary")) == "starts 10:15";
    }));
}

}  // namespace
