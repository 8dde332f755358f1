// Tooltips of the real app offscreen: none is left standing once its control has left the screen.
#include "app/startup.h"
#include "services/database/open_database.h"
#include "services/preferences/file_persister.h"
#include "support/event_loop.h"
#include "support/temp_dirs.h"

#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

QList<QQuickItem*> itemsUnder(QQuickItem* root)
{
    QList<QQuickItem*> all;
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        all.append(item);
        pending.append(item->childItems());
    }
    return all;
}

QQuickItem* findShown(QQuickWindow* window, const QString& name)
{
    for (QQuickItem* item : itemsUnder(window->contentItem())) {
        if (item->objectName() == name && item->isVisible() && item->width() > 0)
            return item;
    }
    return nullptr;
}

// The texts of the tooltips shown over the window.
QStringList shownTooltips(QQuickWindow* window)
{
    QStringList texts;
    for (QQuickItem* item : itemsUnder(window->contentItem())) {
        if (QString(item->metaObject()->className()).startsWith("QQuickPopupItem") && item->isVisible()) {
            QObject* popup = item->parent();
            if (popup && popup->inherits("QQuickToolTip"))
                texts << popup->property("text").toString();
        }
    }
    return texts;
}

}  // namespace

TEST(Tooltips, ReturningFromTheEditorLeavesNoTooltipOverTheSchedule)
{
    const QString folder = pacelark::testing::freshTempDir();
    RunDatabase database{db::openDatabase(db::CloudOptions{}, std::nullopt, folder + "/documents.sqlite")};
    auto store = runTask(PreferencesStore::open(std::make_unique<FilePersister>(folder + "/preferences.json")));
    runTask(store->setString("controller_id", "own001"));
    runTask(store->setString("last_route", "/controller/own001/s1"));
    db::Json timers = db::Json::array({{{"name", "Welcome"}, {"duration", 300000}}, {{"name", "Keynote"}, {"duration", 600000}}});
    runTask(database.database->set(*db::DocumentPath::parse("controllers/own001/schedules/s1"),
                                  {{"name", "Talks"}, {"timers", timers}}));
    auto runtime = makeRuntime(store, AppInfo{"1.2.3", "45"}, std::move(database));
    showRootWindow(*runtime);
    auto* window = qobject_cast<QQuickWindow*>(runtime->engine->rootObjects().first());
    const auto settled = [&] { return !findShown(window, "pageStack")->property("busy").toBool(); };
    ASSERT_TRUE(waitUntil([&] { return findShown(window, "schedulePage") && settled(); }));

    // The schedule's own Back button, below the editor's: its tooltip without the delay, so that
    // the moment it would show is the moment it is asked for.
    QQuickItem* scheduleBack = findShown(window, "backButton");
    ASSERT_NE(scheduleBack, nullptr);
    QQmlProperty(scheduleBack, "ToolTip.delay", qmlContext(scheduleBack)).write(0);
    QQuickItem* edit = findShown(window, "editButton");
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, edit->mapToScene({edit->width() / 2, edit->height() / 2}).toPoint());
    ASSERT_TRUE(waitUntil([&] { return findShown(window, "scheduleNameField") && settled(); }));
    QQuickItem* back = nullptr;
    for (QQuickItem* item : itemsUnder(window->contentItem())) {
        if (item->objectName() == "backButton" && item->isVisible() && item->window())
            back = item;  // the editor's, the last one in the stack
    }
    ASSERT_NE(back, nullptr);
    const QPoint onBack = back->mapToScene({back->width() / 2, back->height() / 2}).toPoint();
    QTest::mouseMove(window, onBack);
    ASSERT_TRUE(waitUntil([&] { return shownTooltips(window) == QStringList{"Back"}; })) << "hovering shows it";

    QTest::mouseClick(window, Qt::LeftButton, {}, onBack);
    ASSERT_TRUE(waitUntil([&] { return findShown(window, "scheduleAppBar") && settled(); }));
    // The schedule's own Back button is under the pointer now, which has not moved: no tooltip
    // stands over the first card, and the editor's went with its page.
    ASSERT_TRUE(waitUntil([&] { return scheduleBack->property("hovered").toBool(); })) << "it is under the pointer";
    pacelark::testing::drainEvents();
    EXPECT_EQ(shownTooltips(window), QStringList());
    // Once the pointer moves, the button under it shows its tooltip as usual.
    QTest::mouseMove(window, onBack + QPoint(3, 0));
    EXPECT_TRUE(waitUntil([&] { return shownTooltips(window) == QStringList{"Back"}; }));

    runtime->engine.reset();
    pacelark::testing::drainEvents();
}
