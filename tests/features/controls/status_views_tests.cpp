// The shared error, loading and delete views, and the switch that picks among them.
#include "features/core/async_status.h"
#include "features/theme/scheme_colors.h"
#include "support/qml_scene.h"
#include "support/event_loop.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::QmlScene;

namespace {

const QString kUnknownError = "An unknown error occurred. Please check your connection or try again.";

// Reads the scheme in use at the moment of the call, so the expected colours follow the current
// scheme instead of being written out here.
QColor role(const char* name)
{
    return AppColors::instance()->current()->value(name).value<QColor>();
}

// Whether some visible item of the window shows exactly `text`.
bool showsText(const QmlScene& scene, const QString& text)
{
    for (QQuickItem* item : scene.items()) {
        // `isVisible` is also false when a parent is hidden. An item without a `text` property
        // yields an empty string, so searching for an empty text would match nearly anything.
        if (item->isVisible() && item->property("text").toString() == text)
            return true;
    }
    return false;
}

// Whether an item named `name` is in the window's item tree and visible.
bool shows(const QmlScene& scene, const QString& name)
{
    for (QQuickItem* item : scene.items()) {
        if (item->isVisible() && item->objectName() == name)
            return true;
    }
    return false;
}

// Matches a fragment, so a test can show that a text is absent even as part of a longer one. An
// empty `part` would match any visible item.
bool showsTextContaining(const QmlScene& scene, const QString& part)
{
    for (QQuickItem* item : scene.items()) {
        if (item->isVisible() && item->property("text").toString().contains(part))
            return true;
    }
    return false;
}

}  // namespace

TEST(ErrorBody, ShowsTheMessageOnAnErrorCardAndRetriesOncePerPress)
{
    QmlScene scene(R"(ErrorBody { objectName: "body"; anchors.fill: parent; message: "Schedule not found." })");
    QQuickItem* message = scene.find("errorMessage");
    EXPECT_EQ(message->property("text").toString(), "Schedule not found.");
    EXPECT_EQ(message->property("color").value<QColor>(), role("onErrorContainer"));
    QQuickItem* card = scene.find("errorCard");
    EXPECT_EQ(card->property("color").value<QColor>(), role("errorContainer"));
    const QPointF cardCentre = card->mapToScene({card->width() / 2, card->height() / 2});
    // No size is passed to the scene, so these two numbers depend on its default size and must
    // change with it.
    EXPECT_NEAR(cardCentre.x(), 240, 0.5);
    EXPECT_NEAR(cardCentre.y(), 180, 0.5);
    QQuickItem* retry = scene.find("retryButton");
    EXPECT_EQ(retry->property("text").toString(), "Retry");
    EXPECT_TRUE(retry->isEnabled());
    // The gap between the message's bottom and the button's top: a message at 100 that is 20 high
    // puts the button at 136.
    EXPECT_NEAR(retry->mapToScene({}).y() - (message->mapToScene({}).y() + message->height()), 16, 0.5);

    // The signal is declared in QML and has no C++ member to point to, so the spy takes it by its
    // signature. The count adds up over the test: 1 after the first click, 3 after two more.
    QSignalSpy retries(scene.find("body"), SIGNAL(retry()));
    scene.click(retry);
    EXPECT_EQ(retries.count(), 1);
    scene.click(retry);
    scene.click(retry);
    EXPECT_EQ(retries.count(), 3);
    QmlScene::saveShot(scene.grab(), "error_body");
}

TEST(ErrorBody, WrapsALongMessageInsideTheMargins)
{
    // The message is pasted into QML source between quotes, so it must contain no quote or
    // backslash. Four copies in a window 300 wide force it to wrap.
    QmlScene scene(R"(ErrorBody { anchors.fill: parent; message: ")" + kUnknownError.repeated(4).toLatin1() + R"(" })",
                   {300, 500});
    QQuickItem* card = scene.find("errorCard");
    const QRectF cardRect = card->mapRectToScene(card->boundingRect());
    // With 16 on both sides the card spans 16 to 284. The message starts at 32, a further 16
    // inside the card.
    EXPECT_NEAR(cardRect.left(), 16, 0.5);
    EXPECT_NEAR(cardRect.right(), 300 - 16, 0.5);
    QQuickItem* message = scene.find("errorMessage");
    EXPECT_NEAR(message->mapToScene({}).x(), 32, 0.5);
    // More than 42 high, which a single line of ordinary text would not reach.
    EXPECT_GT(message->height(), 3 * 14);
}

TEST(ErrorPage, ShowsOopsAndItsMessageButNeverTheError)
{
    QmlScene scene(R"(ErrorPage {
        objectName: "page"; anchors.fill: parent
        message: "Could not load the schedule."
        error: "grpc: UNAVAILABLE at 10.0.0.1"; trace: "#0 Firestore::get"
    })");
    EXPECT_TRUE(showsText(scene, "Oops"));
    EXPECT_TRUE(showsText(scene, "Could not load the schedule."));
    // Fragments are searched for, so the error or trace would also be caught inside a longer text.
    // Both were given to the page above, so their absence is the page's doing.
    EXPECT_FALSE(showsTextContaining(scene, "UNAVAILABLE"));
    EXPECT_FALSE(showsTextContaining(scene, "Firestore::get"));
    EXPECT_FALSE(scene.find("backButton")->isVisible()) << "nothing to go back to";
    QSignalSpy retries(scene.find("page"), SIGNAL(retry()));
    scene.click(scene.find("retryButton"));
    EXPECT_EQ(retries.count(), 1);
    QmlScene::saveShot(scene.grab(), "error_page");
}

TEST(LoadingPage, ShowsItsTitleAndAThinIndeterminateBarAcrossTheTop)
{
    QmlScene scene(R"(LoadingPage { anchors.fill: parent })");
    EXPECT_TRUE(showsText(scene, "Loading..."));
    QQuickItem* bar = scene.find("loadingBar");
    EXPECT_TRUE(bar->property("indeterminate").toBool());
    QQuickItem* body = scene.find("loadingBody");
    // Measured in the body's own coordinates, so a top of 0 means flush with the body, wherever
    // the body sits in the window.
    const QRectF barRect = bar->mapRectToItem(body, bar->boundingRect());
    EXPECT_EQ(barRect.top(), 0);
    EXPECT_EQ(barRect.width(), body->width());
    EXPECT_LE(barRect.height(), 8);
    QmlScene::saveShot(scene.grab(), "loading_page");
}

TEST(DeleteBackground, PutsTheBinAtTheEdgeTheSwipeUncovers)
{
    QmlScene scene(R"(Column {
        width: parent.width
        DeleteBackground { objectName: "startToEnd"; width: parent.width; height: 56; direction: DeleteBackground.StartToEnd }
        DeleteBackground { objectName: "endToStart"; width: parent.width; height: 56; direction: DeleteBackground.EndToStart }
    })");
    for (const char* name : {"startToEnd", "endToStart"}) {
        SCOPED_TRACE(name);
        QQuickItem* background = scene.find(name);
        EXPECT_EQ(background->property("color").value<QColor>(), role("errorContainer"));
        // Searched for below this background, since both backgrounds hold an icon of the same
        // name.
        QQuickItem* icon = background->findChild<QQuickItem*>("deleteIcon");
        EXPECT_EQ(icon->property("text").toString(), "delete");
        const QRectF iconRect = icon->mapRectToItem(background, icon->boundingRect());
        // Half of the height of 56 set above.
        EXPECT_NEAR(iconRect.center().y(), 28, 0.5);
        // A swipe from start to end uncovers the left edge, so the icon's left side is measured
        // from there; the other direction is measured from the right. The std::string makes this
        // compare characters, where two `const char*` would compare addresses.
        if (std::string(name) == "startToEnd")
            EXPECT_NEAR(iconRect.left(), 16, 0.5);
        else
            EXPECT_NEAR(iconRect.right(), background->width() - 16, 0.5);
    }
    QmlScene::saveShot(scene.grab(), "delete_backgrounds");
}

TEST(AsyncSwitch, ShowsTheViewForEachStatus)
{
    QmlScene scene(R"(AsyncSwitch {
        objectName: "switch"; anchors.fill: parent
        ready: Label { objectName: "content"; text: "Ready content" }
    })");
    QQuickItem* asyncSwitch = scene.find("switch");
    // No status has been set yet, so loading is what the switch shows by default.
    EXPECT_TRUE(shows(scene, "loadingBody"));

    asyncSwitch->setProperty("status", AsyncStatus::Error);
    EXPECT_FALSE(shows(scene, "loadingBody"));
    // The switch was given no message, so the error view falls back to the general one.
    EXPECT_TRUE(showsText(scene, kUnknownError));
    // The button belongs to the error view inside, so this shows that its retry is passed on as
    // the switch's own signal.
    QSignalSpy retries(asyncSwitch, SIGNAL(retry()));
    scene.click(scene.find("retryButton"));
    EXPECT_EQ(retries.count(), 1);

    asyncSwitch->setProperty("status", AsyncStatus::Ready);
    // The error view must give way to the content, not stay visible beside it.
    EXPECT_FALSE(shows(scene, "errorBody"));
    EXPECT_TRUE(showsText(scene, "Ready content"));
}

TEST(AsyncStatus, ARetryKeepsWhatWasShownAndAChangeShowsLoading)
{
    using Value = state::AsyncValue<int>;
    const Value failed = Value::error(std::make_exception_ptr(std::runtime_error("x")));
    const Value data = Value::data(7);
    EXPECT_EQ(AsyncStatus::of(Value::loading()), AsyncStatus::Loading);
    EXPECT_EQ(AsyncStatus::of(data), AsyncStatus::Ready);
    EXPECT_EQ(AsyncStatus::of(failed), AsyncStatus::Error);
    // The last argument decides what loading after an earlier value looks like. With true the
    // earlier state stays on show, so a failed value remains Error and data remains Ready; with
    // false even existing data gives way to Loading.
    EXPECT_EQ(AsyncStatus::of(Value::loading().asLoadingAfter(failed, true)), AsyncStatus::Error);
    EXPECT_EQ(AsyncStatus::of(Value::loading().asLoadingAfter(data, true)), AsyncStatus::Ready);
    EXPECT_EQ(AsyncStatus::of(Value::loading().asLoadingAfter(data, false)), AsyncStatus::Loading);
}
