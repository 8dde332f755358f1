// The schedule editor page over the real editor: what its fields show, when they commit, and
// that every row's fields stay with their timer through additions, removals and moves.
#include "page_scene.h"

#include "models/schedule_model.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::ControllerDevice;
using pacelark::testing::PageScene;
using pacelark::testing::textOf;
using pacelark::testing::waitUntil;

namespace {

// The path that putSchedule("own001", "s1", ...) writes to; the scene's page is opened with the
// same two ids.
const char* kDocument = "controllers/own001/schedules/s1";

// A timer as the document holds it: name ("<none>" for null) and seconds.
struct Stored {
    std::string name;
    int seconds;
    // Lets whole lists of timers be compared at once, order included.
    bool operator==(const Stored&) const = default;
};

// Used for the failure text of stores(), and found by GoogleTest when it prints a Stored.
std::ostream& operator<<(std::ostream& out, const Stored& s)
{
    return out << "{" << s.name << ", " << s.seconds << "}";
}

// Opens the editor page on a stack and sets what its fields show beside what the device's cloud
// holds. The device has to be created first, because its constructor installs the scope that the
// page runs in, and has to outlive the scene, which keeps only a reference to it.
struct EditorScene : PageScene {
    EditorScene(ControllerDevice& device, QSize size = {720, 720}, int routeKey = 5)
        : PageScene("ScheduleEditorPage { routeKey: " + QByteArray::number(routeKey) +
                        "; sourceId: \"own001\"; scheduleId: \"s1\" }",
                    size, true),
          device(device)
    {
    }

    // Rows are looked up afresh on each call and counted from the top as they are placed now, so
    // an index means another timer after a move or a removal. Past the last row the result is
    // null, which findIn() passes on and click() answers with an exception.
    QQuickItem* row(int index) const
    {
        const auto rows = findAll("timerRow");
        return index < rows.size() ? rows[index] : nullptr;
    }
    QQuickItem* field(int index, const char* name) const { return findIn(row(index), name); }
    QStringList texts(const char* name) const
    {
        QStringList found;
        for (QQuickItem* r : findAll("timerRow"))
            found << textOf(findIn(r, name));
        return found;
    }
    // Waits, since a row appears or goes only some time after the click that causes it.
    bool showsRows(int count) const
    {
        return waitUntil([&] { return findAll("timerRow").size() == count; });
    }
    // Clicks into the field (which selects its text) and types over it.
    void typeInto(QQuickItem* target, const QString& text) const
    {
        // The selection comes with the field gaining the focus. In a field that already has it,
        // the old text may stay and mix with the new, so tests focus another field first.
        click(target);
        type(text);
    }
    std::optional<db::Json> document() const { return device.cloud.fetch(kDocument); }
    // Turns the stored milliseconds into whole seconds, dropping any rest: 1500 would read as 1. A
    // missing document gives the same empty list as a schedule without timers; use document()
    // where the difference matters.
    std::vector<Stored> storedTimers() const
    {
        std::vector<Stored> timers;
        const auto doc = document();
        if (!doc)
            return timers;
        for (const auto& t : doc->at("timers"))
            timers.push_back({t.at("name").is_null() ? "<none>" : t.at("name").get<std::string>(),
                              t.at("duration").get<int>() / 1000});
        return timers;
    }
    // Waits until the document holds these timers; on failure tells what it holds.
    ::testing::AssertionResult stores(const std::vector<Stored>& expected) const
    {
        // Succeeds as soon as the lists match, so it cannot show that a later write will not come.
        // On a timeout the document is read again for the message, which may then tell a newer
        // state than the last one compared.
        if (waitUntil([&] { return storedTimers() == expected; }))
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "the document holds";
        for (const auto& timer : storedTimers())
            failure << " " << timer;
        return failure;
    }
    std::string storedName() const
    {
        const auto doc = document();
        return doc ? doc->at("name").get<std::string>() : "<no document>";
    }
    ControllerDevice& device;
};

void putTalks(ControllerDevice& device)
{
    device.putSchedule("own001", "s1", "Talks", {{"Intro", 300}, {"Keynote", 1800}, {"", 3600}});
}

}  // namespace

// The three durations cover the display's forms: 300 seconds show as 05:00 and 3600 as 1:00:00,
// with the hours neither padded nor shown when there are none. A null name shows as an empty
// field.
TEST(ScheduleEditorPage, ShowsTheStoredScheduleAndAddsTimersOfOneMinute)
{
    ControllerDevice device;
    putTalks(device);
    EditorScene scene(device);
    ASSERT_TRUE(scene.showsRows(3));
    EXPECT_EQ(textOf(scene.find("scheduleNameField")), "Talks");
    EXPECT_EQ(scene.find("scheduleNameField")->property("placeholderText").toString(), "Schedule Name");
    EXPECT_EQ(scene.texts("durationField"), (QStringList{"05:00", "30:00", "1:00:00"}));
    EXPECT_EQ(scene.texts("timerNameField"), (QStringList{"Intro", "Keynote", ""}));
    EXPECT_EQ(scene.field(0, "durationField")->property("placeholderText").toString(), "HH:MM:SS");
    EXPECT_EQ(scene.field(0, "timerNameField")->property("label").toString(), "Timer Name");

    scene.click(scene.find("addTimerButton"));
    ASSERT_TRUE(scene.showsRows(4));
    EXPECT_EQ(textOf(scene.field(3, "durationField")), "01:00");
    EXPECT_EQ(textOf(scene.field(3, "timerNameField")), "");
    // The third timer is still null here: adding a timer must not turn the missing names of others
    // into empty ones.
    EXPECT_TRUE(scene.stores({{"Intro", 300}, {"Keynote", 1800}, {"<none>", 3600}, {"<none>", 60}}));

    // Leaving an untouched duration writes nothing; leaving an untouched empty name stores it.
    scene.click(scene.field(3, "durationField"));
    // This click takes the focus out of the duration, and the Tab below takes it out of the name.
    // Only the second changes the document, from null to "".
    scene.click(scene.field(3, "timerNameField"));
    scene.key(Qt::Key_Tab);
    EXPECT_TRUE(scene.stores({{"Intro", 300}, {"Keynote", 1800}, {"<none>", 3600}, {"", 60}}));
}

// "+ Add Timer" hands the keyboard to the new row, ready for its duration; the field left behind
// commits what was typed into it.
TEST(ScheduleEditorPage, AnAddedTimerTakesTheKeyboardForItsDuration)
{
    ControllerDevice device;
    putTalks(device);
    EditorScene scene(device);
    ASSERT_TRUE(scene.showsRows(3));
    scene.typeInto(scene.field(0, "timerNameField"), "Welcome");
    scene.click(scene.find("addTimerButton"));
    ASSERT_TRUE(scene.showsRows(4));
    QQuickItem* duration = scene.field(3, "durationField");
    // The keys go to whatever has the focus, so typing before the new row has it would land in
    // another field.
    ASSERT_TRUE(waitUntil([&] { return duration->hasActiveFocus(); }));
    // No click comes first, so the 01:00 already there has to be selected for these digits to
    // replace it. They show as 2:30, which is the 150 seconds expected below.
    scene.type("230");
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(scene.stores({{"Welcome", 300}, {"Keynote", 1800}, {"<none>", 3600}, {"<none>", 150}}));
}

// Goes through the three ways of finishing a duration, each on its own row: Tab, Enter and a click
// into another field. Expecting the full list each time also shows that the other rows keep their
// values.
TEST(ScheduleEditorPage, DurationsAreTypedThroughTheMaskAndCommittedOnLeaving)
{
    ControllerDevice device;
    putTalks(device);
    EditorScene scene(device);
    ASSERT_TRUE(scene.showsRows(3));

    scene.typeInto(scene.field(0, "durationField"), "130");
    // The mask fills from the right: the last two digits of 130 are seconds and the rest is
    // minutes, so 90 seconds are stored.
    EXPECT_EQ(textOf(scene.field(0, "durationField")), "1:30");
    scene.key(Qt::Key_Tab);
    EXPECT_TRUE(scene.stores({{"Intro", 90}, {"Keynote", 1800}, {"<none>", 3600}}));

    // Other characters typed along count for nothing.
    scene.typeInto(scene.field(1, "durationField"), "1.0-0 00");
    // Only the digits 1, 0, 0, 0, 0 are left of what was typed, which makes one hour.
    EXPECT_EQ(textOf(scene.field(1, "durationField")), "1:00:00");
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(scene.stores({{"Intro", 90}, {"Keynote", 3600}, {"<none>", 3600}}));

    // A cleared field is zero.
    scene.click(scene.field(2, "durationField"));
    // One Backspace is enough because the click before it selected the whole text.
    scene.key(Qt::Key_Backspace);
    EXPECT_EQ(textOf(scene.field(2, "durationField")), "");
    scene.click(scene.field(2, "timerNameField"));
    EXPECT_TRUE(scene.stores({{"Intro", 90}, {"Keynote", 3600}, {"<none>", 0}}));
    // The typed form stays: a field filled anew from the stored 90 seconds would show 01:30,
    // padded like the 05:00 at the start.
    EXPECT_EQ(textOf(scene.field(0, "durationField")), "1:30") << "the field keeps what was typed";
}

// The field starts as 05:00 and the cursor is set behind the 5. Typing 3 makes the digits 05300,
// shown as 0:53:00 with the cursor behind the 3; typing 1 there makes 053100, shown as 05:31:00.
// Had the cursor jumped to the end after the first digit, the 1 would have become the last second.
TEST(ScheduleEditorPage, TypingInTheMiddleOfADurationGoesOnWhereTheCursorIs)
{
    ControllerDevice device;
    putTalks(device);
    EditorScene scene(device);
    ASSERT_TRUE(scene.showsRows(3));
    QQuickItem* duration = scene.field(0, "durationField");
    scene.click(duration);
    scene.key(Qt::Key_Home);
    scene.key(Qt::Key_Right);
    scene.key(Qt::Key_Right);
    scene.type("3");
    EXPECT_EQ(textOf(duration), "0:53:00");
    scene.type("1");
    EXPECT_EQ(textOf(duration), "05:31:00") << "the second digit follows the first, not the end";
    scene.key(Qt::Key_Tab);
    EXPECT_TRUE(scene.stores({{"Intro", 5 * 3600 + 31 * 60}, {"Keynote", 1800}, {"<none>", 3600}}));
}

// The name field differs from the fields of the rows, which commit on Tab too. Here Tab leaves the
// typed text in the field and the document as it was.
TEST(ScheduleEditorPage, TheScheduleNameCommitsOnEnterOrAClickOutsideButNotOnTab)
{
    ControllerDevice device;
    putTalks(device);
    EditorScene scene(device);
    ASSERT_TRUE(scene.showsRows(3));
    QQuickItem* name = scene.find("scheduleNameField");

    scene.typeInto(name, "Day one");
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return scene.storedName() == "Day one"; }));

    scene.typeInto(name, "Typed only");
    scene.key(Qt::Key_Tab);
    // A change elsewhere rebuilds the page: the stored name comes back.
    scene.typeInto(scene.field(0, "timerNameField"), "Welcome");
    // This commit is the change that makes the page take the stored values again, and with them
    // the schedule's name.
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(scene.stores({{"Welcome", 300}, {"Keynote", 1800}, {"<none>", 3600}}));
    EXPECT_TRUE(waitUntil([&] { return textOf(name) == "Day one"; }));
    // Checked after the other write has arrived, so the typed name was not carried along with it
    // either.
    EXPECT_EQ(scene.storedName(), "Day one");

    scene.typeInto(name, "Day two");
    // One click does two things: it commits the name as a click outside the field, and it adds a
    // timer.
    scene.click(scene.find("addTimerButton"));
    EXPECT_TRUE(waitUntil([&] { return scene.storedName() == "Day two"; }));
}

// The deleted row is the one with uncommitted text. If that text were still committed to position
// 1 after the removal, it would name the hour-long timer that has moved up into that place.
TEST(ScheduleEditorPage, DeletingARowRemovesItsTimerAndCommitsNothingElsewhere)
{
    ControllerDevice device;
    putTalks(device);
    EditorScene scene(device);
    ASSERT_TRUE(scene.showsRows(3));
    scene.typeInto(scene.field(1, "timerNameField"), "Unsaved");
    EXPECT_EQ(scene.field(0, "deleteTimerButton")->property("tooltip").toString(), "Delete this timer");
    scene.click(scene.field(1, "deleteTimerButton"));
    ASSERT_TRUE(scene.showsRows(2));
    EXPECT_TRUE(scene.stores({{"Intro", 300}, {"<none>", 3600}}));
    EXPECT_EQ(scene.texts("timerNameField"), (QStringList{"Intro", ""}));
}

// The order matters here: the typed text has to be committed while the row's position still names
// its own timer. Committed after the move, "Opening" would end up on the Keynote timer, now at the
// top.
TEST(ScheduleEditorPage, DraggingAHandleMovesTheTimerAfterCommittingItsFields)
{
    ControllerDevice device;
    putTalks(device);
    EditorScene scene(device);
    ASSERT_TRUE(scene.showsRows(3));
    // Uncommitted text in the row that moves.
    scene.typeInto(scene.field(0, "timerNameField"), "Opening");
    QQuickItem* handle = scene.field(0, "dragHandle");
    // Distances are given in row heights. With rows of equal height set close together, 1.6 down
    // brings the first row's middle from 0.5 to 2.1, past the second row's middle at 1.5 but short
    // of the third's at 2.5, so it drops between them. The later 2.6 up brings the last row's
    // middle from 2.5 to -0.1, above the first row's middle.
    const qreal step = scene.row(0)->height();
    scene.drag(handle, {0, step * 1.6});
    EXPECT_TRUE(scene.stores({{"Keynote", 1800}, {"Opening", 300}, {"<none>", 3600}}));
    // The document can be right before the rows are; the next steps pick fields by position, so
    // the page has to show the new order first.
    ASSERT_TRUE(waitUntil([&] { return scene.texts("timerNameField") == QStringList{"Keynote", "Opening", ""}; }));

    // The moved row's fields commit to its timer at its new position.
    scene.typeInto(scene.field(1, "durationField"), "200");
    // The digits 200 read as 2:00, the 120 seconds expected for "Opening" at its new place.
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(scene.stores({{"Keynote", 1800}, {"Opening", 120}, {"<none>", 3600}}));

    // Up, to the very top.
    scene.drag(scene.field(2, "dragHandle"), {0, -step * 2.6});
    EXPECT_TRUE(scene.stores({{"<none>", 3600}, {"Keynote", 1800}, {"Opening", 120}}));
}

TEST(ScheduleEditorPage, RowsOfAddedTimersStayWithTheirTimersThroughRemovalsAndMoves)
{
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"Stored", 300}});
    EditorScene scene(device);
    ASSERT_TRUE(scene.showsRows(1));
    for (const char* name : {"First new", "Second new", "Third new"}) {
        const int row = scene.findAll("timerRow").size();
        scene.click(scene.find("addTimerButton"));
        ASSERT_TRUE(scene.showsRows(row + 1));
        scene.typeInto(scene.field(row, "timerNameField"), name);
        // Leaving the field commits it (Enter would go on to a new row).
        scene.key(Qt::Key_Tab);
    }
    ASSERT_TRUE(scene.stores({{"Stored", 300}, {"First new", 60}, {"Second new", 60}, {"Third new", 60}}));

    // Remove the first added timer: the later rows keep their own texts.
    scene.click(scene.field(1, "deleteTimerButton"));
    ASSERT_TRUE(scene.showsRows(3));
    EXPECT_EQ(scene.texts("timerNameField"), (QStringList{"Stored", "Second new", "Third new"}));

    // Type into the last row without committing, then move it to the top: it commits first.
    // (A click on a delete button leaves the focus in the field that had it: focus another
    // one first, so that clicking into the last row selects its text.)
    scene.click(scene.field(0, "timerNameField"));
    scene.typeInto(scene.field(2, "timerNameField"), "Now first");
    const qreal step = scene.row(0)->height();
    scene.drag(scene.field(2, "dragHandle"), {0, -step * 2.6});
    EXPECT_TRUE(scene.stores({{"Now first", 60}, {"Stored", 300}, {"Second new", 60}}));
    ASSERT_TRUE(waitUntil([&] {
        return scene.texts("timerNameField") == QStringList{"Now first", "Stored", "Second new"};
    }));

    // A row of an added timer commits to its timer at its new place.
    scene.typeInto(scene.field(2, "durationField"), "5");
    scene.typeInto(scene.field(0, "durationField"), "10");
    scene.key(Qt::Key_Tab);
    EXPECT_TRUE(scene.stores({{"Now first", 10}, {"Stored", 300}, {"Second new", 5}}));
    EXPECT_EQ(scene.texts("durationField"), (QStringList{"10", "05:00", "5"}));
}

// Tries one width on each side of the change of layout and compares scene positions, so it does
// not matter which items the fields are nested in. Where exactly the layout changes is left open
// between 360 and 900.
TEST(ScheduleEditorPage, NarrowRowsStackTheFieldsAndWideOnesSetThemSideBySide)
{
    for (const auto& [width, sideBySide] : {std::pair{360, false}, {900, true}}) {
        ControllerDevice device;
        putTalks(device);
        EditorScene scene(device, {width, 720});
        ASSERT_TRUE(scene.showsRows(3));
        QQuickItem* duration = scene.field(0, "durationField");
        QQuickItem* name = scene.field(0, "timerNameField");
        const QPointF d = duration->mapToScene({});
        const QPointF n = name->mapToScene({});
        if (sideBySide) {
            EXPECT_NEAR(d.y(), n.y(), 0.5) << width;
            EXPECT_LT(d.x(), n.x());
            EXPECT_NEAR(duration->width(), name->width(), 1.0);
        } else {
            EXPECT_NEAR(d.x(), n.x(), 0.5) << width;
            // Below the whole duration field, not merely lower than its top edge, so overlapping
            // fields fail.
            EXPECT_GT(n.y(), d.y() + duration->height());
        }
        scene.shoot(QString("schedule-editor-%1").arg(width));
    }
}

TEST(ScheduleEditorPage, ANewScheduleStartsFromTheDefaultAndIsWrittenOnTheFirstChange)
{
    ControllerDevice device;
    // The page is given route key 9 below, and the schedule is stored under that same key before
    // the scene is built. No document is put into the cloud, so the name can only come from here.
    device.navigation.extras[9] = std::make_shared<const MSchedule>("Schedule 4", std::vector<MTimerProfilePtr>{});
    EditorScene scene(device, {720, 720}, 9);
    ASSERT_TRUE(waitUntil([&] { return textOf(scene.find("scheduleNameField")) == "Schedule 4"; }));
    EXPECT_TRUE(scene.findAll("timerRow").isEmpty());
    // Checked once the page shows its name: opening a new schedule must not write it.
    EXPECT_FALSE(scene.document().has_value());
    scene.click(scene.find("addTimerButton"));
    EXPECT_TRUE(scene.stores({{"<none>", 60}}));
    // The first change was to the timers, yet the name has to be written with them, as there was
    // no document that already had it.
    EXPECT_EQ(scene.storedName(), "Schedule 4");
}

// Opens the page while reads fail, adds a timer, then lets reads work again. The stored timers
// have to survive and the added one has to end up behind them.
TEST(ScheduleEditorPage, WhileTheScheduleCannotBeReadABannerSaysChangesAreNotSavedYet)
{
    using namespace std::chrono_literals;
    pacelark::testing::FakeClock clock;  // drives the editor's next read
    ControllerDevice device;
    putTalks(device);
    // Set before the scene is built, so that the page's very first read already fails.
    device.cloud.database->failReads = device.cloud.database->silenceListens = true;  // offline
    EditorScene scene(device);
    QQuickItem* banner = scene.waitFor("unsavedBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(textOf(scene.findIn(banner, "noticeText")).startsWith("Not saved yet"));
    scene.click(scene.find("addTimerButton"));
    // Only the added timer is shown, as the three stored ones have not been read yet.
    ASSERT_TRUE(scene.showsRows(1));
    scene.shoot("schedule-editor-not-saved");
    EXPECT_EQ(scene.storedTimers(), (std::vector<Stored>{{"Intro", 300}, {"Keynote", 1800}, {"<none>", 3600}}))
        << "the stored schedule is never replaced by the page's empty start";

    // Cleared before the clock moves on; otherwise the read that the clock sets off would fail
    // once more.
    device.cloud.database->failReads = device.cloud.database->silenceListens = false;
    clock.advance(2s);
    // The new timer is put behind the three that were read. Writing the page's own list instead
    // would leave just the one of 60 seconds.
    EXPECT_TRUE(scene.stores({{"Intro", 300}, {"Keynote", 1800}, {"<none>", 3600}, {"<none>", 60}}));
    EXPECT_TRUE(scene.showsRows(4));
    EXPECT_TRUE(waitUntil([&] { return scene.find("unsavedBanner") == nullptr; }));
}

// Each timer's programme options, in a dialog from its row: typed through the duration and
// time-of-day masks, refused with a reason when they make no sense for the timer, and shown in a
// line under the row once taken.
TEST(ScheduleEditorPage, TimerOptionsAreSetInTheirDialogAndRefusedWhenTheyMakeNoSense)
{
    ControllerDevice device;
    putTalks(device);
    EditorScene scene(device);
    ASSERT_TRUE(scene.showsRows(3));
    EXPECT_EQ(scene.field(1, "timerOptionsSummary"), nullptr) << "no options, no line";

    const auto fill = [&](const char* name, const QString& text) {
        QQuickItem* item = scene.find(name);
        scene.click(item);
        EXPECT_TRUE(waitUntil([&] { return item && item->hasActiveFocus(); })) << name;
        scene.type(text);
    };
    scene.click(scene.field(1, "timerOptionsButton"));
    ASSERT_TRUE(scene.waitFor("warningField"));
    fill("warningField", "500");
    EXPECT_EQ(textOf(scene.find("warningField")), "5:00");
    fill("finalField", "100");
    fill("hardOutField", "10451");
    EXPECT_EQ(textOf(scene.find("hardOutField")), "10:45") << "four digits at most";
    // Below the fold of the dialog: in focus it is scrolled into view, as Tab would.
    scene.find("atZeroOption2")->forceActiveFocus();
    pacelark::testing::drainEvents();
    scene.click(scene.find("atZeroOption2"));
    scene.click(scene.find("dialogButton_Save"));
    ASSERT_TRUE(waitUntil([&] { return scene.find("warningField") == nullptr; })) << "closed";
    ASSERT_TRUE(waitUntil([&] { return scene.document() && scene.document()->at("timers").at(1).contains("at_zero"); }));
    EXPECT_EQ(nlohmann::json::parse(scene.document()->at("timers").at(1).dump()),
              nlohmann::json::parse(R"({"name":"Keynote","duration":1800000,"warning_threshold":300000,"final_threshold":60000,"hard_out":"10:45","at_zero":"next"})"));
    EXPECT_TRUE(waitUntil([&] {
        return textOf(scene.field(1, "timerOptionsSummary")) == "warns at 05:00 · final at 01:00 · ends 10:45 · then the next timer";
    }));

    // The 5-minute intro cannot warn at 10 minutes: the dialog says so and stays open.
    struct Refusal {
        const char* field;
        const char* typed;
        const char* reason;
    };
    const Refusal refusals[] = {
        {"warningField", "1000", "The warning time is longer than the timer (05:00)."},
        {"finalField", "200", "The final time would come before the warning (at 01:00): make it shorter."},
        {"hardOutField", "2561", "The end time is not a time of day: type it as HH:MM, from 00:00 to 23:59."},
    };
    for (const auto& r : refusals) {
        scene.click(scene.field(0, "timerOptionsButton"));
        ASSERT_TRUE(scene.waitFor("warningField"));
        fill(r.field, r.typed);
        scene.key(Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return textOf(scene.find("timerOptionsProblem")) == r.reason; }))
            << r.field << ": " << textOf(scene.find("timerOptionsProblem")).toStdString();
        EXPECT_NE(scene.find("warningField"), nullptr) << "still open";
        scene.key(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return scene.find("warningField") == nullptr; }));
    }
    EXPECT_EQ(nlohmann::json::parse(scene.document()->at("timers").at(0).dump()),
              nlohmann::json::parse(R"({"name":"Intro","duration":300000})"));
}

// How a timer counts, chosen in its options dialog: up from its start with its duration as a
// limit, or down to a time of day (refused when that is no time of day); a countdown again
// leaves the member out.
TEST(ScheduleEditorPage, TimerKindsAreChosenInTheOptionsDialog)
{
    ControllerDevice device;
    putTalks(device);
    EditorScene scene(device);
    ASSERT_TRUE(scene.showsRows(3));
    // The section lies below the dialog's first screen: its controls are taken as the keyboard
    // would take them, without scrolling to them.
    const auto fill = [&](const char* name, const QString& text) {
        QQuickItem* item = scene.find(name);
        ASSERT_NE(item, nullptr) << name;
        QMetaObject::invokeMethod(item, "forceActiveFocus");
        EXPECT_TRUE(waitUntil([&] { return item->hasActiveFocus(); })) << name;
        scene.type(text);
    };
    const auto choose = [&](const char* name) {
        QQuickItem* item = scene.find(name);
        ASSERT_NE(item, nullptr) << name;
        QMetaObject::invokeMethod(item, "toggle");
    };
    const auto entry = [&](int index) { return nlohmann::json::parse(scene.document()->at("timers").at(index).dump()); };

    scene.click(scene.field(1, "timerOptionsButton"));
    ASSERT_TRUE(scene.waitFor("warningField"));
    const auto shows = [&](const char* name) {
        QQuickItem* item = scene.find(name);
        return item && item->isVisible();
    };
    ASSERT_NE(scene.find("kindOption1"), nullptr);
    EXPECT_FALSE(shows("countUpLimitBox")) << "a countdown has no limit to set";
    choose("kindOption1");
    ASSERT_TRUE(waitUntil([&] { return shows("countUpLimitBox"); }));
    choose("countUpLimitBox");
    scene.click(scene.find("dialogButton_Save"));
    ASSERT_TRUE(waitUntil([&] { return scene.find("warningField") == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return scene.document() && scene.document()->at("timers").at(1).contains("kind"); }));
    EXPECT_EQ(entry(1), nlohmann::json::parse(R"({"name":"Keynote","duration":1800000,"kind":{"type":"count_up","limit":true}})"));
    EXPECT_TRUE(waitUntil([&] { return textOf(scene.field(1, "timerOptionsSummary")) == "counts up to its time"; }));

    scene.click(scene.field(0, "timerOptionsButton"));
    ASSERT_TRUE(scene.waitFor("warningField"));
    choose("kindOption2");
    ASSERT_TRUE(waitUntil([&] { return shows("targetTimeField"); }));
    fill("targetTimeField", "2561");
    scene.click(scene.find("dialogButton_Save"));
    EXPECT_TRUE(waitUntil([&] {
        return textOf(scene.find("timerOptionsProblem")) ==
               "The time to count to is not a time of day: type it as HH:MM, from 00:00 to 23:59.";
    }));
    QQuickItem* target = scene.find("targetTimeField");
    ASSERT_NE(target, nullptr);
    target->setProperty("text", "");
    fill("targetTimeField", "1930");
    scene.click(scene.find("dialogButton_Save"));
    ASSERT_TRUE(waitUntil([&] { return scene.find("warningField") == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return scene.document()->at("timers").at(0).contains("kind"); }));
    EXPECT_EQ(entry(0), nlohmann::json::parse(R"({"name":"Intro","duration":300000,"kind":{"type":"time_of_day","at":"19:30"}})"));

    scene.click(scene.field(1, "timerOptionsButton"));
    ASSERT_TRUE(scene.waitFor("warningField"));
    ASSERT_NE(scene.find("kindOption1"), nullptr);
    EXPECT_TRUE(scene.find("kindOption1")->property("checked").toBool()) << "the dialog shows what is stored";
    choose("kindOption0");
    scene.click(scene.find("dialogButton_Save"));
    ASSERT_TRUE(waitUntil([&] { return !scene.document()->at("timers").at(1).contains("kind"); }));
    EXPECT_EQ(entry(1), nlohmann::json::parse(R"({"name":"Keynote","duration":1800000})"));
}

// A schedule is put together by keys alone: Ctrl+Enter or Insert adds a timer and takes the
// keyboard to its duration, Enter goes on to its name and from the name of the last timer to a
// new one, Escape leaves the field, Alt+Up and Alt+Down move the timer in focus (the focus goes
// with it), and Tab goes through a timer's fields and buttons, each with its ring, to the next.
TEST(ScheduleEditorPage, ASchedulePutTogetherByKeysAlone)
{
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"Intro", 300}});
    EditorScene scene(device);
    ASSERT_TRUE(scene.showsRows(1));
    auto focused = [&] { return scene.window()->activeFocusItem(); };

    scene.key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(scene.showsRows(2));
    ASSERT_TRUE(waitUntil([&] { return focused() == scene.field(1, "durationField"); }));
    scene.type("230");
    scene.key(Qt::Key_Return);
    ASSERT_EQ(focused(), scene.field(1, "timerNameField")) << "Enter in the duration goes on to the name";
    scene.type("Keynote");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(scene.showsRows(3)) << "Enter in the last name adds a timer";
    ASSERT_TRUE(waitUntil([&] { return focused() == scene.field(2, "durationField"); }));
    EXPECT_TRUE(scene.stores({{"Intro", 300}, {"Keynote", 150}, {"<none>", 60}}));

    // Enter in a name that is not the last goes on to the next timer.
    scene.click(scene.field(0, "timerNameField"));
    scene.key(Qt::Key_Return);
    EXPECT_EQ(focused(), scene.field(1, "durationField"));

    // Escape leaves the field; Insert adds a timer from anywhere.
    scene.key(Qt::Key_Escape);
    EXPECT_FALSE(focused() && focused()->inherits("QQuickTextInput"));
    scene.key(Qt::Key_Insert);
    ASSERT_TRUE(scene.showsRows(4));
    ASSERT_TRUE(waitUntil([&] { return focused() == scene.field(3, "durationField"); }));
    scene.type("100");
    scene.key(Qt::Key_Tab);
    EXPECT_EQ(focused(), scene.field(3, "timerNameField"));
    scene.type("Close");
    EXPECT_TRUE(scene.stores({{"Intro", 300}, {"Keynote", 150}, {"<none>", 60}, {"<none>", 60}}))
        << "typed, not yet committed";

    // Alt+Up moves the timer in focus (committing its fields); the focus stays with it.
    scene.key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_TRUE(scene.stores({{"Intro", 300}, {"Keynote", 150}, {"Close", 60}, {"<none>", 60}}));
    ASSERT_TRUE(waitUntil([&] { return scene.texts("timerNameField") == QStringList{"Intro", "Keynote", "Close", ""}; }));
    scene.key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_TRUE(scene.stores({{"Intro", 300}, {"Close", 60}, {"Keynote", 150}, {"<none>", 60}}));
    ASSERT_TRUE(waitUntil([&] { return scene.texts("timerNameField") == QStringList{"Intro", "Close", "Keynote", ""}; }));
    scene.key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(scene.stores({{"Intro", 300}, {"Keynote", 150}, {"Close", 60}, {"<none>", 60}}));
    ASSERT_TRUE(waitUntil([&] { return focused() && focused()->parentItem() && textOf(focused()) == "Close"; }))
        << "the focus did not go with the moved timer";

    // Tab through one timer and on to the next, every stop in sight.
    scene.click(scene.field(0, "durationField"));
    QStringList stops;
    for (int i = 0; i < 5; ++i) {
        scene.key(Qt::Key_Tab);
        QQuickItem* item = focused();
        ASSERT_NE(item, nullptr);
        stops << item->objectName();
        EXPECT_TRUE(item->inherits("QQuickTextInput") || PageScene::findIn(item, "focusRing") != nullptr)
            << "no focus ring on " << stops.last().toStdString();
    }
    EXPECT_EQ(stops, (QStringList{"timerNameField", "timerOptionsButton", "deleteTimerButton", "durationField", "timerNameField"}));
    EXPECT_EQ(focused(), scene.field(1, "timerNameField"));
}

// While a duration is typed the row says what it will store when that reads otherwise, and marks
// a zero timer (one that is done as soon as it starts) before it is saved.
TEST(ScheduleEditorPage, TheDurationFieldSaysWhatItWillStoreAndMarksZero)
{
    ControllerDevice device;
    putTalks(device);
    EditorScene scene(device);
    ASSERT_TRUE(scene.showsRows(3));
    const auto feedback = [&] { return scene.field(0, "durationFeedback"); };
    EXPECT_EQ(feedback(), nullptr) << "05:00 reads as it is";

    struct Case {
        const char* typed;
        const char* shown;
        const char* said;  // empty: nothing said
        bool zero;
    };
    const Case cases[] = {
        {"9999", "99:99", "Stores 1:40:39", false},
        {"999999", "99:99:99", "Stores 100:40:39", false},
        {"90", "90", "Stores 01:30", false},
        {"130", "1:30", "", false},
        {"abc", "", "00:00 \u2014 a timer of zero is done as soon as it starts", true},
        {"000", "0:00", "00:00 \u2014 a timer of zero is done as soon as it starts", true},
    };
    for (const Case& c : cases) {
        scene.click(scene.field(0, "durationField"));
        scene.key(Qt::Key_A, Qt::ControlModifier);
        scene.type(c.typed);
        EXPECT_EQ(textOf(scene.field(0, "durationField")), c.shown) << c.typed;
        if (*c.said == 0) {
            EXPECT_EQ(feedback(), nullptr) << c.typed;
            continue;
        }
        ASSERT_NE(feedback(), nullptr) << c.typed;
        EXPECT_EQ(textOf(feedback()), QString(c.said)) << c.typed;
        EXPECT_EQ(feedback()->property("zero").toBool(), c.zero) << c.typed;
        scene.shoot(c.zero ? "editor-duration-zero" : "editor-duration-stores");
    }
    EXPECT_EQ(scene.storedTimers().front(), (Stored{"Intro", 300})) << "nothing is stored while it is typed";
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(scene.stores({{"Intro", 0}, {"Keynote", 1800}, {"<none>", 3600}})) << "marked, and stored as asked";
}

// At 640 px the options dialog does not hold all its fields: its scroll bar stays in sight, a
// shade says there is more below, and Tab onto the last choice scrolls it into view.
TEST(ScheduleEditorPage, TheOptionsDialogShowsThatItScrollsAndKeepsTheFocusedFieldInView)
{
    ControllerDevice device;
    putTalks(device);
    EditorScene scene(device, {720, 640});
    ASSERT_TRUE(scene.showsRows(3));
    scene.click(scene.field(1, "timerOptionsButton"));
    ASSERT_TRUE(scene.waitFor("warningField"));
    QQuickItem* scroll = scene.waitFor("timerOptionsScroll");
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(waitUntil([&] { return scroll->property("scrolls").toBool(); })) << "the window is too low for it";
    QQuickItem* bar = scene.find("timerOptionsScrollBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->property("policy").toInt(), 2) << "ScrollBar.AlwaysOn";
    EXPECT_LT(bar->property("size").toDouble(), 1.0);
    EXPECT_NE(scene.find("timerOptionsMoreBelow"), nullptr);
    // Shot once it has faded in.
    ASSERT_TRUE(waitUntil([&] {
        for (QQuickItem* item = scroll; item; item = item->parentItem()) {
            if (item->opacity() < 1)
                return false;
        }
        return true;
    }));
    scene.shoot("timer-options-640");

    const auto inView = [&](QQuickItem* item) {
        const QRectF box = item->mapRectToItem(scroll, item->boundingRect());
        return box.top() >= -0.5 && box.bottom() <= scroll->height() + 0.5;
    };
    QQuickItem* next = nullptr;
    for (int i = 0; i < 12; ++i) {
        scene.key(Qt::Key_Tab);
        QQuickItem* focused = scene.window()->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        if (scroll->isAncestorOf(focused)) {
            EXPECT_TRUE(inView(focused)) << focused->objectName().toStdString() << " at "
                                         << focused->mapRectToItem(scroll, focused->boundingRect()).top() << ".."
                                         << focused->mapRectToItem(scroll, focused->boundingRect()).bottom()
                                         << " of " << scroll->height();
        }
        if (focused->objectName() == "atZeroOption2") {
            next = focused;
            break;
        }
    }
    ASSERT_NE(next, nullptr) << "Tab reaches \"Start the next timer\"";
    EXPECT_EQ(textOf(next), "Start the next timer");
    EXPECT_TRUE(inView(next));
    EXPECT_NE(scene.find("timerOptionsMoreBelow"), nullptr) << "how the timer counts lies below: the shade says so";
}
