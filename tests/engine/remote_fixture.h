#pragma once

#include "own_schedule_runner.h"
#include "engine/remote/remote_control.h"
#include "support/http_client.h"

#include <QUrl>

#include <string>

namespace pacelark::testing {

// Two named entries and a nameless one: 5 min, 10 min, 1 min.
inline db::Json threeTimers()
{
    return db::Json::array({{{"name", "Welcome"}, {"duration", 300000}},
                            {{"name", "Keynote"}, {"duration", 600000}},
                            {{"name", nullptr}, {"duration", 60000}}});
}

// The own controller "own001" with its schedule "Friday" and remote control turned on, as a
// control surface reaches it on 127.0.0.1.
struct RemoteFixture {
    explicit RemoteFixture(db::Json timers = threeTimers())
    {
        pacelark::testing::ownSchedule(f, std::move(timers), "Friday");
        runTask(f.preferences->setString("remote_control", R"({"enabled":true})"));
        sub = state::listen(*f.container, remoteControlProvider, [](auto*, auto&) {});
        EXPECT_TRUE(waitUntil([&] { return state::read(*f.container, remoteControlProvider).running(); }));
        const RemoteState remote = state::read(*f.container, remoteControlProvider);
        port = remote.baseUrls.empty() ? 0 : QUrl(QString::fromStdString(remote.baseUrls.front())).port();
        key = state::read(*f.container, controlKeyProvider)->current();
        // The desk has found the schedule, and the displays its first timer, before any command
        // comes.
        EXPECT_TRUE(waitUntil([&] {
            const db::Json state = get().json();
            return state["schedule"].is_object() && state["timer"].is_object() && f.database->writesInFlight == 0;
        }));
    }

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/controllers/own001%2").arg(port).arg(path));
    }
    HttpResult get(const QString& path = {}) const { return httpRequest("GET", url(path)); }
    HttpResult command(const QString& name, const db::Json& body = nullptr, std::string withKey = "<key>") const
    {
        Headers headers;
        if (withKey == "<key>")
            withKey = key;
        if (!withKey.empty())
            headers.append({"Authorization", QByteArray::fromStdString("Bearer " + withKey)});
        return httpRequest("POST", url("/" + name), body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump()),
                           headers);
    }
    std::optional<db::Json> published() { return f.fetch(pacelark::testing::kOwnTimerDoc); }

    CloudFixture f;
    state::Subscription sub;
    int port = 0;
    std::string key;
};

}  // namespace pacelark::testing
