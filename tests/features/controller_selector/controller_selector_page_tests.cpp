// The controller selector page: its rows, its actions, forgetting a controller, and the
// connect flow against the embedded database.
#include "features/controller_selector/controller_connect.h"
#include "features/core/dialog_request.h"
#include "page_fixture.h"
#include "services/preferences/preference_keys.h"
#include "support/event_loop.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace pacelark;
using pacelark::testing::PageFixture;
using pacelark::testing::QmlScene;
using pacelark::testing::waitUntil;

namespace {

const std::string kHistory = preference_keys::controllerHistory;
const char* const kNotice = "Could not connect to controller. Please double-check the controller id and try again. ";

const db::Json kStoppedTimer = {{"duration", 300000}, {"remaining_duration", nullptr}, {"started", nullptr},
                                {"stopped", nullptr}};

// The history and the `abc123` document are in place before the page loads, so the page meets them
// on its first build. Settings a test changes afterwards, such as `failReads`, act on a page that
// is already open.
struct SelectorPage : PageFixture {
    explicit SelectorPage(const std::optional<std::string>& history = std::nullopt)
    {
        if (history)
            store(kHistory, *history);
        cloud.put("controllers/abc123", kStoppedTimer);
        load("ControllerSelectorPage { anchors.fill: parent }");
    }
    QQuickItem* find(const char* name) const { return scene->find(name); }
    // A row's object name is built from its id: `a1b2c3` is looked up as `controllerRow_a1b2c3`.
    // The result is null while no such row exists, and tests rely on that to see a row come or go.
    QQuickItem* row(const QString& id) const { return find(("controllerRow_" + id).toLatin1().constData()); }
    int rowCount() const { return find("controllerList")->property("count").toInt(); }
    void clickConnect() const
    {
        // A failed ASSERT returns from the function it stands in, which is why this helper returns
        // void. Here it keeps a null item from reaching `click`.
        ASSERT_NE(find("connectRow"), nullptr);
        scene->click(find("connectRow"));
    }
    // Drags `item` sideways by `fraction` of its width (negative: to the left) with the mouse,
    // in small steps as a hand would, starting near the edge it moves away from.
    void drag(QQuickItem* item, double fraction) const
    {
        // On a row 400 wide, a fraction of 0.7 drags from x 40 to 320, and -0.7 from 360 to 80.
        // Starting near the far edge keeps both the press and the release inside the row.
        const double fromX = fraction > 0 ? 0.1 : 0.9;
        const QPoint start = item->mapToScene(QPointF(item->width() * fromX, item->height() / 2)).toPoint();
        const int dx = static_cast<int>(item->width() * fraction);
        QTest::mousePress(scene->window(), Qt::LeftButton, {}, start);
        // Multiplying before dividing makes the last step land exactly on the end point: for a
        // `dx` of 45 the first step is 4 and the tenth is 45, where `dx / 10 * step` would stop at
        // 40. The release then happens where the pointer already is.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(scene->window(), start + QPoint(dx * step / 10, 0), 10);
        QTest::mouseRelease(scene->window(), Qt::LeftButton, {}, start + QPoint(dx, 0), 10);
    }
};

QString titleOf(QQuickItem* row)
{
    return row->findChild<QQuickItem*>("rowTitle")->property("text").toString();
}

QQuickItem* subtitleOf(QQuickItem* row)
{
    return row->findChild<QQuickItem*>("rowSubtitle");
}

}  // namespace

TEST(ControllerSelectorPage, WithoutHistoryShowsOnlyTheConnectRow)
{
    SelectorPage page;
    EXPECT_EQ(page.rowCount(), 0);
    ASSERT_NE(page.find("connectRow"), nullptr);
    EXPECT_TRUE(page.find("connectRow")->isVisible());
    EXPECT_FALSE(page.find("backButton")->isVisible());
}

TEST(ControllerSelectorPage, RowsShowNameOverIdAndOpenTheirDisplay)
{
    SelectorPage page(R"({"x1y2z3":"Stage","a1b2c3":""})");
    // The count comes from the list and the row from its delegate, so both are waited for before
    // pointers to the rows are taken.
    ASSERT_TRUE(waitUntil([&] { return page.rowCount() == 2 && page.row("a1b2c3"); }));
    QQuickItem* named = page.row("x1y2z3");
    QQuickItem* plain = page.row("a1b2c3");
    EXPECT_EQ(titleOf(named), "Stage");
    EXPECT_TRUE(subtitleOf(named)->isVisible());
    EXPECT_EQ(subtitleOf(named)->property("text").toString(), "x1y2z3");
    // With an empty name the id moves up into the title, and the second line is hidden so that it
    // does not show the id twice.
    EXPECT_EQ(titleOf(plain), "a1b2c3");
    EXPECT_FALSE(subtitleOf(plain)->isVisible());
    // `x1y2z3` sorts after `a1b2c3`, so finding it on top shows that the rows are not sorted by
    // id.
    EXPECT_LT(named->y(), plain->y()) << "stored order";
    QmlScene::saveShot(page.scene->grab(), "controller-selector");

    page.scene->click(plain);
    ASSERT_TRUE(waitUntil([&] { return !page.navigation.locations.isEmpty(); }));
    EXPECT_EQ(page.navigation.locations, QStringList{"go /display/a1b2c3"});
}

TEST(ControllerSelectorPage, AppBarActionsGoToControllerModeAndSettings)
{
    SelectorPage page;
    page.scene->click(page.find("controllerModeButton"));
    page.scene->click(page.find("settingsButton"));
    ASSERT_TRUE(waitUntil([&] { return page.navigation.locations.size() == 2; }));
    EXPECT_EQ(page.navigation.locations, (QStringList{"go /controller", "go /display/settings"}));
    EXPECT_EQ(page.find("controllerModeButton")->property("tooltip").toString(), "Switch to controller mode");
    EXPECT_EQ(page.find("settingsButton")->property("tooltip").toString(), "Settings");
}

TEST(ControllerSelectorPage, SwipingARowAwayEitherWayForgetsIt)
{
    for (const double fraction : {+0.7, -0.7}) {
        SCOPED_TRACE(fraction);
        SelectorPage page(R"({"x1y2z3":"Stage","a1b2c3":""})");
        // Both ids get a location, so the test can tell removing one entry from clearing the whole
        // preference. The text is stored after the page has loaded, because the constructor loads
        // it.
        page.store(preference_keys::controllerLocations,
                   R"({"x1y2z3":{"address":"10.0.0.5:47474","found":"network"},"a1b2c3":{"address":"10.0.0.6:47474","found":"typed"}})");
        ASSERT_TRUE(waitUntil([&] { return page.row("x1y2z3") != nullptr; }));
        page.drag(page.row("x1y2z3"), fraction);
        ASSERT_TRUE(waitUntil([&] { return page.stored(kHistory) == R"({"a1b2c3":""})"; }));
        // Where it was found on the local network is forgotten with it.
        ASSERT_TRUE(waitUntil([&] {
            return page.stored(preference_keys::controllerLocations)
                == R"({"a1b2c3":{"address":"10.0.0.6:47474","found":"typed"}})";
        }));
        ASSERT_TRUE(waitUntil([&] { return page.rowCount() == 1 && page.row("x1y2z3") == nullptr; }));
        EXPECT_TRUE(page.navigation.locations.isEmpty()) << "a swipe is not a tap";
    }
}

TEST(ControllerSelectorPage, AShortDragLeavesTheRow)
{
    SelectorPage page(R"({"a1b2c3":""})");
    ASSERT_TRUE(waitUntil([&] { return page.row("a1b2c3") != nullptr; }));
    // On a row 400 wide this is a move of 60, against 280 in the swipe test.
    page.drag(page.row("a1b2c3"), 0.15);
    // Nothing is expected to change, so there is no condition to wait for. Draining the events
    // lets a wrongly started removal show itself before the checks.
    pacelark::testing::drainEvents();
    EXPECT_EQ(page.rowCount(), 1);
    EXPECT_EQ(page.stored(kHistory), R"({"a1b2c3":""})");
}

namespace {

// One run of the connect flow: what the user types at each ask (absent: Cancel), and whether
// it ends on the display of the last id typed.
struct ConnectCase {
    const char* name;
    // An absent answer and an empty one take different paths: the first dismisses the dialog, the
    // second submits an empty text.
    std::vector<std::optional<QString>> answers;
    bool connects;
    bool offline = false;  // the database cannot be reached
};

// A refused id leads to a notice and then to a new ask, so those cases need a further answer, here
// Cancel or a corrected id. Blank answers end the flow without a notice and stand alone. Spaces
// around the id and capitals are forgiven, so ` ABC123` with a tab becomes `abc123`, but a space
// inside it, as in `abc 123`, is refused.
const std::vector<ConnectCase> kConnectCases{
    {"existing id", {QString("abc123")}, true},
    {"missing document, then cancel", {QString("zzz999"), std::nullopt}, false},
    {"five characters, then cancel", {QString("abc12"), std::nullopt}, false},
    {"a path below an existing id", {QString("abc123/schedules/x"), std::nullopt}, false},
    {"an id with a slash", {QString("ab/c123"), std::nullopt}, false},
    {"capitals and spaces around the id are slips", {QString(" ABC123\t")}, true},
    {"spaces only", {QString("   ")}, false},
    {"corrected after the notice", {QString("abc 123"), QString("abc123")}, true},
    {"cancel at once", {std::nullopt}, false},
    {"empty answer", {QString("")}, false},
    {"database unreachable", {QString("abc123"), std::nullopt}, false, true},
};

}  // namespace

// The loop plays the user's side of the flow: answer the ask, and if the id is refused, close the
// notice and expect another ask. A fresh page for each case keeps the history, the dialog count
// and the navigation log from carrying over.
TEST(ControllerSelectorPage, ConnectFlow)
{
    for (const auto& c : kConnectCases) {
        SCOPED_TRACE(c.name);
        SelectorPage page;
        page.cloud.database->failReads = c.offline;
        page.clickConnect();
        // What the next ask should already contain: nothing the first time, then the previous
        // answer as `controllerText` returns it, so the user can correct the id instead of typing
        // it again.
        std::optional<QString> initial;
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            DialogRequest* ask = page.dialogs.next();
            ASSERT_NE(ask, nullptr);
            ASSERT_EQ(ask->kind(), DialogRequest::Kind::Input);
            EXPECT_EQ(ask->initialText(), initial.value_or(QString()));
            const auto& answer = c.answers[i];
            if (!answer) {
                ask->dismiss();
                break;
            }
            ask->submitText(*answer);
            const bool last = i + 1 == c.answers.size();
            // A last answer that connects or is blank opens no notice, so waiting for one would
            // fail the case. A refused answer goes on to the notice below.
            if (last && (c.connects || answer->trimmed().isEmpty()))
                break;
            DialogRequest* notice = page.dialogs.next();
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->kind(), DialogRequest::Kind::Options);
            EXPECT_EQ(notice->title(), "Controller Not Found");
            EXPECT_EQ(notice->message(), kNotice);
            EXPECT_EQ(notice->labels(), QStringList{"Okay"});
            notice->choose(0);
            initial = controllerText(*answer);
        }
        if (c.connects) {
            ASSERT_TRUE(waitUntil([&] { return !page.navigation.locations.isEmpty(); }));
            // The path holds the cleaned id, also in the case where capitals and spaces were
            // typed.
            EXPECT_EQ(page.navigation.locations, QStringList{"go /display/abc123"});
            EXPECT_EQ(page.stored(kHistory), R"({"abc123":""})");
            EXPECT_TRUE(waitUntil([&] { return page.rowCount() == 1; }));
        } else {
            pacelark::testing::drainEvents();
            // Each answer has its ask, and each one but the last also has a notice. Two answers
            // give ask, notice, ask, which is 2 * 2 - 1 = 3 dialogs; a single cancelled or blank
            // answer gives 1.
            EXPECT_EQ(page.dialogs.opened(), static_cast<int>(2 * c.answers.size() - 1));
            EXPECT_TRUE(page.navigation.locations.isEmpty());
            EXPECT_EQ(page.stored(kHistory), std::nullopt) << "only a fetched controller is remembered";
        }
    }
}

// `abc123` is both in the history and in the database, so the connection succeeds and adds an id
// that is already there. The entry stays first and its name becomes empty.
TEST(ControllerSelectorPage, ConnectingAgainToANamedControllerClearsItsNameInPlace)
{
    SelectorPage page(R"({"abc123":"Stage","a1b2c3":""})");
    page.clickConnect();
    DialogRequest* ask = page.dialogs.next();
    ASSERT_NE(ask, nullptr);
    ask->submitText("abc123");
    ASSERT_TRUE(waitUntil([&] { return page.stored(kHistory) == R"({"abc123":"","a1b2c3":""})"; }));
    // The row is looked up again on each try, so no pointer is kept to an item that the list might
    // replace when its entry changes.
    ASSERT_TRUE(waitUntil([&] { return page.row("abc123") && titleOf(page.row("abc123")) == "abc123"; }));
    EXPECT_FALSE(subtitleOf(page.row("abc123"))->isVisible());
}

TEST(ControllerSelectorPage, AFetchThatEndsAfterThePageClosedDoesNothing)
{
    auto page = std::make_unique<SelectorPage>();
    // Reads are held before the click, so the fetch cannot finish before the page is closed.
    page->cloud.database->holdReads = true;
    page->clickConnect();
    DialogRequest* ask = page->dialogs.next();
    ASSERT_NE(ask, nullptr);
    ask->submitText("abc123");
    // Lets the submitted answer start its fetch. Closing the page sooner would test a flow that
    // had not reached the database.
    pacelark::testing::drainEvents();
    page->scene.reset();  // the page closes while the fetch waits
    page->cloud.database->holdReads = false;
    // The checks below would also pass if the fetch had not run yet, so the database's operation
    // count is waited for first. The drain then lets whatever follows the fetch happen.
    ASSERT_TRUE(waitUntil([&] { return page->cloud.database->operations > 1; }));
    pacelark::testing::drainEvents();
    EXPECT_TRUE(page->navigation.locations.isEmpty());
    EXPECT_EQ(page->stored(kHistory), std::nullopt);
    // The one dialog is the ask itself; no notice may open for a page that is gone.
    EXPECT_EQ(page->dialogs.opened(), 1);
}

TEST(ControllerSelectorPage, OnTheEmbeddedDatabaseAQuietLineLinksToTheCloudConnection)
{
    SelectorPage page;
    QQuickItem* note = page.find("localDatabaseNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    // Both positions are mapped to the scene, because the `y` of items with different parents
    // cannot be compared directly.
    EXPECT_GT(note->mapToScene({0, 0}).y(), page.find("connectRow")->mapToScene({0, 0}).y()) << "under the list";
    page.scene->click(page.find("cloudSetupLink"));
    ASSERT_TRUE(waitUntil([&] {
        // Looked up as a QObject because a Qt Quick dialog is a popup, not an item.
        QObject* dialog = page.scene->find<QObject>("cloudConnectionDialog");
        return dialog && dialog->property("opened").toBool();
    }));
}

TEST(ControllerSelectorPage, OnACloudDatabaseThereIsNoSuchLine)
{
    SelectorPage page;
    page.cloud.inUse.kind = db::DatabaseInUse::Kind::cloud;
    page.cloud.inUse.projectId = "stage-timer-42";
    // The constructor has already loaded a page for the embedded database. The changed `inUse`
    // takes effect with the new container, and since `startOver` closes the page, it has to be
    // loaded again.
    page.startOver();
    page.load("ControllerSelectorPage { anchors.fill: parent }");
    pacelark::testing::drainEvents();
    QQuickItem* note = page.find("localDatabaseNote");
    // Leaving the line out and hiding it are both accepted.
    EXPECT_TRUE(!note || !note->isVisible());
}
