// Remote control's desk and HTTP adapter with plain values and no server: what a further surface
// (another protocol) builds on.

#include "remote_fixture.h"
#include "engine/remote/http_adapter.h"
#include "engine/remote/remote_desk.h"

#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::CloudFixture;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;
using Json = nlohmann::ordered_json;

namespace {

// A desk over a schedule of its own, ready for commands once the constructor returns. Tests reach
// it directly through run, or through the adapter with answer.
struct DeskFixture {
    DeskFixture()
    {
        pacelark::testing::ownSchedule(f, pacelark::testing::threeTimers(), "Friday");
        // The desk gets this same key object, so what a test reads from key->current() is what the
        // adapter will accept.
        key = state::read(*f.container, controlKeyProvider);
        desk = std::make_shared<RemoteDesk>(*f.container, key);
        desk->start();
        // The schedule shows up in the state some time after start, and a command sent earlier
        // could find none. EXPECT is used because ASSERT returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(waitUntil([&] { return desk->stateNow()["schedule"].is_object(); }));
    }

    remote::RemoteReply answer(std::string method, std::vector<std::string> segments, std::string authorization = {})
    {
        // A new adapter for each request, so the only state that lasts from one to the next is the
        // desk's.
        HttpAdapter adapter(desk);
        remote::RemoteRequest request{.method = std::move(method), .segments = std::move(segments),
                                      .authorization = std::move(authorization)};
        return runTask(adapter.answer(std::move(request)));
    }

    // Declared first and so destroyed last, after the key and the desk that came from its
    // container.
    CloudFixture f;
    std::shared_ptr<remote::ControlKey> key;
    std::shared_ptr<RemoteDesk> desk;
};

// Matches the name exactly, including case, and returns the first hit. A missing header gives an
// empty string.
std::string headerOf(const remote::RemoteReply& reply, std::string_view name)
{
    for (const auto& [header, value] : reply.headers) {
        if (header == name)
            return value;
    }
    return {};
}

}  // namespace

// A command named with its arguments is carried out, or refused with its reason, by the desk alone.
TEST(RemoteDesk, RunsACommandByNameAndArgumentsWithoutATransport)
{
    DeskFixture d;
    // No value means the command was carried out; a refusal comes back as a status and a code.
    EXPECT_EQ(runTask(d.desk->run("select", {{"index", 1}})), std::nullopt);
    EXPECT_EQ(d.desk->stateNow()["schedule"]["active_index"], 1);
    EXPECT_EQ(runTask(d.desk->run("toggle", Json::object())), std::nullopt);
    EXPECT_TRUE(d.desk->stateNow()["timer"]["running"].get<bool>());

    // An unknown command and an unknown schedule are both 404, while an index past the last timer
    // is a bad argument, 400.
    struct Case {
        const char* name;
        Json args;
        int status;
        const char* code;
    };
    for (const Case& c : {Case{"no-such-command", Json::object(), 404, "not_found"},
                          Case{"select", {{"index", 7}}, 400, "bad_request"},
                          Case{"start", {{"schedule", "elsewhere"}}, 404, "not_found"}}) {
        const auto refusal = runTask(d.desk->run(c.name, c.args));
        ASSERT_TRUE(refusal.has_value()) << c.name;
        EXPECT_EQ(refusal->status, c.status) << c.name;
        EXPECT_EQ(refusal->code, c.code) << c.name;
    }
    EXPECT_EQ(d.desk->stateNow()["schedule"]["active_index"], 1) << "a refused command changes nothing";
}

// The HTTP adapter answers request values: the key before the command, the refusal's headers, the
// state after it.
TEST(HttpAdapter, MapsRequestValuesToCommandsAndOutcomesToReplies)
{
    DeskFixture d;
    const std::vector<std::string> pause = {"api", "v1", "controllers", "own001", "pause"};

    const auto withoutKey = d.answer("POST", pause);
    EXPECT_EQ(withoutKey.status, 401);
    EXPECT_EQ(headerOf(withoutKey, "WWW-Authenticate"), "Bearer");

    // The key is right here, so the 404 can come only from the controller's id.
    const auto wrongId = d.answer("POST", {"api", "v1", "controllers", "other1", "pause"}, "Bearer " + d.key->current());
    EXPECT_EQ(wrongId.status, 404);

    // Sets the timer running first; otherwise the check after the pause would pass even if the
    // pause did nothing.
    ASSERT_EQ(runTask(d.desk->run("toggle", Json::object())), std::nullopt);
    const auto paused = d.answer("POST", pause, "Bearer " + d.key->current());
    ASSERT_EQ(paused.status, 200);
    EXPECT_FALSE(Json::parse(paused.body.toStdString())["timer"]["running"].get<bool>());

    // Reading needs no key, unlike the commands.
    const auto read = d.answer("GET", {"api", "v1", "controllers", "own001"});
    EXPECT_EQ(read.status, 200);
    EXPECT_EQ(headerOf(read, "Access-Control-Allow-Origin"), "*");
    // Also sent without a key, yet the answer is 405 and not 401: a command's path refuses GET
    // whoever asks.
    EXPECT_EQ(d.answer("GET", pause).status, 405);
}
