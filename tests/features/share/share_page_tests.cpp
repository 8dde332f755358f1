// Sharing on the local network from the pages of controller mode: the list page's menu turns it
// on and off, the schedule page says whether it is on and where displays reach it.
#include "page_scene.h"

#include "engine/share/controller_share.h"
#include "features/share/share_view_model.h"
#include "services/preferences/preference_keys.h"

#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::ControllerDevice;
using pacelark::testing::PageScene;
using pacelark::testing::textOf;
using pacelark::testing::waitUntil;

namespace {

ShareState shareOf(ControllerDevice& device)
{
    return state::read(*device.cloud.container, controllerShareProvider);
}

// Opens the list page's menu and gives its sharing item.
QQuickItem* openShareItem(const PageScene& list)
{
    list.click(list.find("appBarMenuButton"));
    return list.waitFor("shareOnNetworkItem");
}

}  // namespace

TEST(SharePages, TheListMenuTurnsSharingOnAndOffAndTheSchedulePageSaysWhere)
{
    ControllerDevice device;
    device.putSchedule("own001", "s1", "Talks", {{"Intro", 300}});
    PageScene list("ScheduleListPage {}");
    ASSERT_NE(list.waitFor("appBarMenuButton"), nullptr);
    EXPECT_EQ(list.findAll("appBarMenuButton").size(), 1) << "one menu button";

    QQuickItem* item = openShareItem(list);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(textOf(item), "Share on the local network");
    EXPECT_FALSE(item->property("checked").toBool());
    ASSERT_TRUE(waitUntil([&] { return list.findObject("appBarMenu")->property("opened").toBool(); }));
    list.shoot("schedule-list-share-menu");
    list.click(item);
    ASSERT_TRUE(waitUntil([&] { return shareOf(device).running(); }));
    EXPECT_EQ(decodeSetting<ShareSettingsCodec>(device.cloud.preferences->getString(preference_keys::localShare).value_or("")).enabled,
              true);
    EXPECT_EQ(device.cloud.discovery->advertised.count("own001"), 1u);

    PageScene schedule("SchedulePage { routeKey: 3; sourceId: \"own001\"; scheduleId: \"s1\" }", {480, 720}, true);
    ASSERT_NE(schedule.waitFor("localShareLine"), nullptr);
    const QString where = QString::fromStdString("own001@" + shareOf(device).address);
    EXPECT_TRUE(waitUntil([&] { return textOf(schedule.find("localShareLine")) == "Shared on the local network at " + where; }));
    EXPECT_GT(schedule.find("localShareLine")->mapToScene({}).y(), schedule.find("controllerIdRow")->mapToScene({}).y());
    schedule.shoot("schedule-shared");

    item = openShareItem(list);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(waitUntil([&] { return item->property("checked").toBool(); }));
    list.click(item);
    ASSERT_TRUE(waitUntil([&] { return !shareOf(device).enabled; }));
    EXPECT_TRUE(waitUntil([&] { return textOf(schedule.find("localShareLine")) == "Not shared on the local network"; }));
    EXPECT_TRUE(device.cloud.discovery->advertised.empty());
}

// With a cloud database the share is not offered: the list's menu has no item for it, the
// schedule page no line about it.
TEST(SharePages, NothingOfferedWithACloudDatabase)
{
    ControllerDevice device(pacelark::testing::Backend::Emulator);
    device.putSchedule("own001", "s1", "Talks", {{"Intro", 300}});
    PageScene list("ScheduleListPage {}");
    PageScene schedule("SchedulePage { routeKey: 3; sourceId: \"own001\"; scheduleId: \"s1\" }", {480, 720}, true);
    ASSERT_NE(schedule.waitFor("controllerIdRow"), nullptr);
    pacelark::testing::drainEvents();
    EXPECT_FALSE(shareOf(device).available);
    list.click(list.find("appBarMenuButton"));
    ASSERT_NE(list.waitFor("keyboardShortcutsItem"), nullptr);
    EXPECT_EQ(list.find("shareOnNetworkItem"), nullptr);
    EXPECT_EQ(schedule.find("localShareLine"), nullptr);
    list.shoot("schedule-list-cloud");
}

namespace pacelark {

// Why the share does not run, in the words after "Not shared on the local network: ".
TEST(ShareViewModel, SaysWhyTheShareDoesNotRun)
{
    EXPECT_EQ(ShareViewModel::problemText(ShareState::Problem::restarting), "it stopped answering; starting it again");
    EXPECT_EQ(ShareViewModel::problemText(ShareState::Problem::noPort), "no port to listen on");
    EXPECT_EQ(ShareViewModel::problemText(ShareState::Problem::none), "");
}

}  // namespace pacelark
