// Remote control through a real HTTP client against the running server: the commands go through
// the schedule runner and the cues as the keys do, only with the control key, and bad input is
// refused with its status while nothing changes.
#include "remote_fixture.h"
#include "models/instant_text.h"
#include "engine/remote/remote_state.h"
#include "services/remote/http/live_socket.h"
#include "support/http_client.h"

#include <QDateTime>
#include <QUrl>
#include <QWebSocket>

#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::CloudFixture;
using pacelark::testing::drainEvents;
using pacelark::testing::Headers;
using pacelark::testing::httpRequest;
using pacelark::testing::HttpResult;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;
using Json = nlohmann::ordered_json;

using pacelark::testing::RemoteFixture;

// Every command the keyboard has, by HTTP, each answered with the state after it.
TEST(RemoteApi, EveryCommandActsAsItsKeyAndAnswersTheNewState)
{
    RemoteFixture r;
    struct Step {
        const char* command;
        Json body;
        std::function<void(const Json& state)> check;
    };
    const std::vector<Step> steps = {
        {"toggle", nullptr, [](const Json& s) {
             EXPECT_EQ(s["schedule"]["active_index"], 0);
             EXPECT_TRUE(s["timer"]["running"].get<bool>());
             EXPECT_EQ(s["cues"]["title"], "Welcome");
             EXPECT_EQ(s["cues"]["next_title"], "Keynote");
         }},
        {"nudge", {{"seconds", 60}}, [](const Json& s) {
             EXPECT_GT(s["timer"]["time_left"].get<int>(), 300000);
             EXPECT_LE(s["timer"]["time_left"].get<int>(), 360000);
         }},
        {"pause", nullptr, [](const Json& s) { EXPECT_FALSE(s["timer"]["running"].get<bool>()); }},
        {"next", nullptr, [](const Json& s) {
             EXPECT_EQ(s["schedule"]["active_index"], 1);
             EXPECT_EQ(s["cues"]["title"], "Keynote");
         }},
        {"previous", nullptr, [](const Json& s) { EXPECT_EQ(s["schedule"]["active_index"], 0); }},
        {"previous", nullptr, [](const Json& s) { EXPECT_EQ(s["schedule"]["active_index"], 0) << "the first stays"; }},
        {"select", {{"index", 2}}, [](const Json& s) { EXPECT_EQ(s["schedule"]["active_index"], 2); }},
        {"start", {{"index", 1}}, [](const Json& s) {
             EXPECT_EQ(s["schedule"]["active_index"], 1);
             EXPECT_TRUE(s["timer"]["running"].get<bool>());
             EXPECT_EQ(s["timer"]["duration"], 600000);
         }},
        {"reset", nullptr, [](const Json& s) {
             EXPECT_TRUE(s["timer"]["started"].is_null());
             EXPECT_FALSE(s["schedule"]["timers"][1]["started"].get<bool>());
             EXPECT_TRUE(s["schedule"]["timers"][0]["started"].get<bool>()) << "only the active one";
         }},
        {"reset-all", nullptr, [](const Json& s) {
             for (const auto& timer : s["schedule"]["timers"])
                 EXPECT_FALSE(timer["started"].get<bool>());
         }},
        {"message", {{"text", "  Two minutes  "}, {"flash", true}}, [](const Json& s) {
             EXPECT_EQ(s["cues"]["message"], "Two minutes");
             EXPECT_TRUE(s["cues"]["message_shown"].get<bool>());
             EXPECT_TRUE(s["cues"]["message_flash"].get<bool>());
         }},
        {"message", {{"saved", 0}}, [](const Json& s) {
             EXPECT_EQ(s["cues"]["message"], s["saved_messages"][0]);
             EXPECT_FALSE(s["cues"]["message_flash"].get<bool>());
         }},
        {"message/hide", nullptr, [](const Json& s) { EXPECT_FALSE(s["cues"]["message_shown"].get<bool>()); }},
        {"flash", nullptr, [](const Json& s) { EXPECT_EQ(s["cues"]["flash_count"], 1); }},
        {"blackout", nullptr, [](const Json& s) { EXPECT_TRUE(s["cues"]["blackout"].get<bool>()) << "toggled on"; }},
        {"blackout", {{"on", true}}, [](const Json& s) { EXPECT_TRUE(s["cues"]["blackout"].get<bool>()); }},
        {"blackout", nullptr, [](const Json& s) { EXPECT_FALSE(s["cues"]["blackout"].get<bool>()) << "toggled off"; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.command) + " " + step.body.dump());
        const HttpResult answer = r.command(step.command, step.body);
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        step.check(answer.json());
    }
    // What displays read is what the answers said.
    drainEvents();
    ASSERT_TRUE(waitUntil([&] { return r.f.database->writesInFlight == 0; }));
    const Json stored = *r.published();
    EXPECT_TRUE(stored["started"].is_null());
    EXPECT_EQ(stored["duration"], 600000);
    const Json state = r.get().json();
    EXPECT_EQ(state["timer"]["duration"], 600000);
    EXPECT_EQ(state["cues"]["flash_count"], 1);
}

// Commands need the key, the current one, from the header or (for surfaces that set no
// headers) the query; a refused command changes nothing. Reading needs only the id.
TEST(RemoteApi, OnlyTheCurrentKeyDrivesIt)
{
    RemoteFixture r;
    const std::string wrong(r.key.size(), 'A');
    struct Case {
        const char* what;
        std::function<HttpResult()> send;
        int status;
    };
    const std::vector<Case> cases = {
        {"no key", [&] { return r.command("flash", nullptr, ""); }, 401},
        {"wrong key", [&] { return r.command("flash", nullptr, wrong); }, 401},
        {"key of another scheme", [&] {
             return httpRequest("POST", r.url("/flash"), {}, {{"Authorization", QByteArray::fromStdString("Basic " + r.key)}});
         }, 401},
        {"wrong key in the query", [&] {
             return httpRequest("POST", QUrl(r.url("/flash").toString() + "?key=" + QString::fromStdString(wrong)));
         }, 401},
    };
    for (const Case& c : cases) {
        const HttpResult answer = c.send();
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_EQ(answer.header("WWW-Authenticate"), "Bearer") << c.what;
        EXPECT_EQ(answer.json()["error"], "unauthorized") << c.what;
    }
    EXPECT_EQ(r.get().json()["cues"]["flash_count"], 0) << "nothing changed";

    EXPECT_EQ(r.command("flash").status, 200);
    const QUrl withQueryKey(r.url("/flash").toString() + "?key=" + QString::fromStdString(r.key));
    EXPECT_EQ(httpRequest("POST", withQueryKey).status, 200);
    EXPECT_EQ(r.get().json()["cues"]["flash_count"], 2);

    // "Make a new key": the old one is refused at once, the new one works.
    const std::string old = r.key;
    r.key = state::read(*r.f.container, controlKeyProvider)->makeNew();
    EXPECT_EQ(r.command("flash", nullptr, old).status, 401);
    EXPECT_EQ(httpRequest("POST", withQueryKey).status, 401);
    EXPECT_EQ(r.command("flash").status, 200);

    // Reading: the id alone, from any origin; a command route sends no CORS header.
    const HttpResult read = r.get();
    EXPECT_EQ(read.status, 200);
    EXPECT_EQ(read.header("Access-Control-Allow-Origin"), "*");
    EXPECT_TRUE(r.command("flash").header("Access-Control-Allow-Origin").isEmpty());
}

// Bad input: the documented status and JSON reason, and the controller as it was.
TEST(RemoteApi, BadInputIsRefusedWithItsStatusAndChangesNothing)
{
    RemoteFixture r;
    const auto before = r.get().json();
    auto raw = [&](const QByteArray& method, const QString& path, const QByteArray& body, bool key = true) {
        Headers headers;
        if (key)
            headers.append({"Authorization", QByteArray::fromStdString("Bearer " + r.key)});
        return httpRequest(method, QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(r.port).arg(path)), body, headers);
    };
    const QString base = "/api/v1/controllers/own001";
    struct Case {
        const char* what;
        HttpResult answer;
        int status;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"unknown route", raw("GET", "/api/v2/nothing", {}), 404, "not_found"},
        {"unknown command", raw("POST", base + "/explode", {}), 404, "not_found"},
        {"unknown controller", raw("POST", "/api/v1/controllers/other/flash", {}), 404, "not_found"},
        {"unknown controller's state", raw("GET", "/api/v1/controllers/other", {}, false), 404, "not_found"},
        {"malformed JSON", raw("POST", base + "/nudge", "{\"seconds\": "), 400, "bad_request"},
        {"not an object", raw("POST", base + "/nudge", "[60]"), 400, "bad_request"},
        {"seconds of the wrong type", raw("POST", base + "/nudge", R"({"seconds": "60"})"), 400, "bad_request"},
        {"a nudge of nothing", raw("POST", base + "/nudge", R"({"seconds": 0})"), 400, "bad_request"},
        {"a nudge over a day", raw("POST", base + "/nudge", R"({"seconds": 90000})"), 400, "bad_request"},
        {"no active timer to nudge", raw("POST", base + "/nudge", R"({"seconds": 60})"), 409, "no_active_timer"},
        {"an index beyond the timers", raw("POST", base + "/select", R"({"index": 3})"), 400, "bad_request"},
        {"a negative index", raw("POST", base + "/start", R"({"index": -1})"), 400, "bad_request"},
        {"select without an index", raw("POST", base + "/select", {}), 400, "bad_request"},
        {"an unknown schedule", raw("POST", base + "/toggle", R"({"schedule": "nope"})"), 404, "not_found"},
        {"a saved message beyond the list", raw("POST", base + "/message", R"({"saved": 99})"), 400, "bad_request"},
        {"an over-long message", raw("POST", base + "/message",
                                     QByteArray::fromStdString(Json({{"text", std::string(201, 'x')}}).dump())), 400, "bad_request"},
        {"a command by GET", raw("GET", base + "/toggle", {}), 405, "method_not_allowed"},
        {"the state by POST", raw("POST", base, {}), 405, "method_not_allowed"},
        {"a huge body", raw("POST", base + "/message", QByteArray(64 * 1024, 'x')), 413, "too_large"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer.status, c.status) << c.what << ": " << c.answer.body.toStdString();
        const Json body = c.answer.json();
        EXPECT_EQ(body.is_object() ? body.value("error", "") : "", c.error) << c.what;
    }
    EXPECT_EQ(raw("GET", base + "/toggle", {}).header("Allow"), "POST");
    Json after = r.get().json();
    after.erase("server_time");
    Json unchanged = before;
    unchanged.erase("server_time");
    EXPECT_EQ(after, unchanged);
    ASSERT_TRUE(r.published().has_value());
    EXPECT_TRUE((*r.published())["started"].is_null()) << "the opened schedule's timer, never started";
}

// A follower's WebSocket: the state at once and after every change (not once a second), the
// controller's clock on asking, and commands with the key.
TEST(RemoteApi, AWebSocketFollowsEveryChangeAndTakesCommandsWithTheKey)
{
    RemoteFixture r;
    QWebSocket socket;
    std::vector<Json> heard;
    QObject::connect(&socket, &QWebSocket::textMessageReceived,
                     [&](const QString& text) { heard.push_back(Json::parse(text.toStdString())); });
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/controllers/own001/live").arg(r.port)));
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 1; })) << socket.errorString().toStdString();
    EXPECT_EQ(heard[0]["type"], "state");
    EXPECT_TRUE(heard[0]["timer"]["started"].is_null()) << "the first timer, still";
    EXPECT_EQ(heard[0]["schedule"]["name"], "Friday");

    ASSERT_EQ(r.command("toggle").status, 200);
    ASSERT_TRUE(waitUntil([&] { return heard.back()["timer"]["running"] == true; }));
    const Json& running = heard.back();
    EXPECT_TRUE(running["timer"]["running"].get<bool>());
    EXPECT_EQ(running["cues"]["title"], "Welcome");
    // The record is enough to count: nothing more comes while the timer just runs.
    const std::size_t count = heard.size();
    pacelark::testing::waitUntil([] { return false; }, std::chrono::milliseconds(1200));
    EXPECT_EQ(heard.size(), count);

    const qint64 sent = QDateTime::currentMSecsSinceEpoch();
    socket.sendTextMessage(QString::fromStdString(Json({{"type", "clock"}, {"sent", sent}}).dump()));
    ASSERT_TRUE(waitUntil([&] { return heard.back()["type"] == "clock"; }));
    EXPECT_EQ(heard.back()["sent"], sent);
    EXPECT_NEAR(heard.back()["server_time"].get<double>(), static_cast<double>(sent), 2000.0);

    socket.sendTextMessage(QString::fromStdString(
        Json({{"type", "command"}, {"id", 7}, {"key", "nope"}, {"command", "flash"}}).dump()));
    ASSERT_TRUE(waitUntil([&] { return heard.back()["type"] == "result"; }));
    EXPECT_EQ(heard.back()["id"], 7);
    EXPECT_EQ(heard.back()["status"], 401);
    socket.sendTextMessage(QString::fromStdString(
        Json({{"type", "command"}, {"id", "b"}, {"key", r.key}, {"command", "nudge"}, {"seconds", -10}}).dump()));
    ASSERT_TRUE(waitUntil([&] { return heard.back()["type"] == "result" && heard.back()["id"] == "b"; }));
    EXPECT_EQ(heard.back()["status"], 200);
    EXPECT_LT(heard.back()["state"]["timer"]["time_left"].get<int>(), 290001);
    EXPECT_EQ(r.get().json()["cues"]["flash_count"], 0) << "the refused flash did nothing";

    QWebSocket stranger;
    stranger.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/controllers/someone/live").arg(r.port)));
    ASSERT_TRUE(waitUntil([&] { return stranger.closeCode() != QWebSocketProtocol::CloseCodeNormal || stranger.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(waitUntil([&] { return static_cast<int>(stranger.closeCode()) == remote::LiveSocket::kUnknownPlace; }));
}

// A plan set on the schedule reaches the state over HTTP: the show, not started two minutes after
// its planned start, stands two minutes behind; started, its first timer ends that much late.
TEST(RemoteApi, TheStateCarriesWhereTheShowStandsAgainstItsPlan)
{
    RemoteFixture r;
    const Instant planned = clock::now() - std::chrono::minutes(2);
    r.f.put("controllers/own001/schedules/s1",
            {{"name", "Friday"}, {"timers", pacelark::testing::threeTimers()}, {"planned_start", formatInstant(planned)}});
    ASSERT_TRUE(waitUntil([&] { return r.get().json()["schedule"].contains("offset_ms"); }));
    const Json waiting = r.get().json();
    EXPECT_GE(waiting["schedule"]["offset_ms"].get<std::int64_t>(), 120000);
    EXPECT_LT(waiting["schedule"]["offset_ms"].get<std::int64_t>(), 125000);
    EXPECT_EQ(waiting["schedule"]["planned_start"], epochMilliseconds(planned));

    const HttpResult answer = r.command("toggle");
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const Json running = answer.json();
    const std::int64_t started = running["timer"]["started_at"].get<std::int64_t>();
    EXPECT_EQ(running["timer"]["planned_end"], epochMilliseconds(planned + std::chrono::minutes(5)));
    EXPECT_EQ(running["timer"]["expected_end"], started + 300000);
    // Whole milliseconds each, so the difference may round the other way.
    const std::int64_t offset = started + 300000 - epochMilliseconds(planned + std::chrono::minutes(5));
    EXPECT_NEAR(running["timer"]["offset_ms"].get<std::int64_t>(), offset, 1);
    EXPECT_EQ(running["schedule"]["expected_end"], started + 300000 + 600000 + 60000);
}
