// A control surface driving the real app: remote control turned on from the schedule list's
// menu, commands over HTTP with the key from the app's data folder, and the schedule page
// following them.
#include "app_process.h"
#include "support/http_client.h"
#include "support/temp_dirs.h"
#include "user_flows.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace pacelark::e2e;
using pacelark::testing::freshTempDir;
using pacelark::testing::httpRequest;
using pacelark::testing::HttpResult;

namespace {

const std::vector<TimerEntry> kTalks{{"500", "Welcome", "05:00"}, {"1000", "Keynote", "10:00"}};

}  // namespace

TEST(RemoteControl, AControlSurfaceDrivesTheAppWithItsKey)
{
    const QString root = freshTempDir();
    AppProcess controller("controller", {root + "/controller"});
    controller.start();
    const CreatedSchedule schedule = createScheduleOnFirstStart(controller, "Talks", kTalks);

    // On from the schedule list's menu; the schedule page says where.
    const QString location = controller.route();
    controller.click("backButton");
    controller.waitFor("scheduleListPage");
    controller.click("appBarMenuButton");
    controller.click("remoteControlActionItem");
    controller.click("ownScheduleRow");
    controller.waitForRoute([&](const QString& l) { return l == location; });
    // The line appears only once the server has its address, so the wait is for its opening words
    // and the port is read from the text that wait returned.
    const QString line = controller.waitForValue("remoteControlLine", "text",
                                                 [](const QString& t) { return t.startsWith("Remote control at http://"); });
    // Takes the digits between a colon and " ·", so "…:8123 · …" gives 8123. Without a match the
    // capture is empty and toInt() gives 0, which the next assertion stops on.
    const auto port = QRegularExpression(R"(:(\d+) ·)").match(line).captured(1).toInt();
    ASSERT_GT(port, 0) << line.toStdString();
    EXPECT_TRUE(line.endsWith("/display/" + schedule.controllerId)) << line.toStdString();

    QFile keyFile(root + "/controller/data/Pacelark/control_key");
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keyFile.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0)
        << "the key is the owner's alone";
    // Trimmed, because a line end read from the file would otherwise end up inside the
    // Authorization header.
    const QByteArray key = keyFile.readAll().trimmed();
    const QString base = QStringLiteral("http://127.0.0.1:%1/api/v1/controllers/%2/").arg(port).arg(schedule.controllerId);
    auto command = [&](const QString& name, const QByteArray& body = {}) {
        return httpRequest("POST", QUrl(base + name), body, {{"Authorization", "Bearer " + key}}).status;
    };

    // The same command that succeeds below is sent first without a key, so the 401 can only come
    // from the missing header.
    EXPECT_EQ(httpRequest("POST", QUrl(base + "toggle")).status, 401);
    EXPECT_EQ(controller.count("pauseButton"), 0) << "nothing started without the key";
    EXPECT_EQ(command("toggle"), 200);
    controller.waitFor(cardPart(0, "pauseButton"));
    // A 05:00 timer a few seconds in shows 04:5x; 60 s more makes that 05:5x, or 06:00 when read
    // right at the start.
    EXPECT_EQ(command("nudge", R"({"seconds": 60})"), 200);
    controller.waitForValue(cardPart(0, "cardTime"), "text", [](const QString& t) { return t.startsWith("05:") || t.startsWith("06:"); });
    EXPECT_EQ(command("next"), 200);
    controller.waitFor(cardPart(1, "playButton"));
    // toggle acts on whichever timer is active: the first one earlier, the second one now that
    // next has moved on.
    EXPECT_EQ(command("toggle"), 200);
    controller.waitFor(cardPart(1, "pauseButton"));
    EXPECT_EQ(command("pause"), 200);
    controller.waitFor(cardPart(1, "playButton"));
    controller.quit();
}
