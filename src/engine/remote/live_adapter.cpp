/*
 * Serves one live follower: the session registers with the desk, takes over the follower's message
 * callback and sends the current state; after that, state changes and incoming messages lead to
 * sendJson(). Commands run as detached tasks that hold the desk and a guarded pointer to the
 * follower, not the session, so a command can finish after its session has gone.
 */
#include "engine/remote/live_adapter.h"

#include "engine/remote/remote_state.h"
#include "models/json_text.h"
#include "utils/detached_task.h"

namespace pacelark {
namespace {

using Json = nlohmann::ordered_json;

// The QPointer turns null when the follower is destroyed, so an answer that comes too late is
// dropped.
void sendJson(const QPointer<remote::LiveFollower>& follower, const Json& message)
{
    if (follower)
        follower->send(QByteArray::fromStdString(toJsonText(message)));
}

Json errorMessage(std::string_view message)
{
    return {{"type", "error"}, {"error", "bad_request"}, {"message", message}};
}

// A refusal as the HTTP API words it, without the headers a message has no room for.
void addRefusal(Json& result, const RemoteRefusal& refusal)
{
    result["status"] = refusal.status;
    result["error"] = refusal.code;
    result["message"] = refusal.message;
}

QCoro::Task<void> runCommand(std::shared_ptr<RemoteDesk> desk, QPointer<remote::LiveFollower> follower, Json message)
{
    // The id is echoed with whatever JSON type it had, or as null, so the sender can match results
    // to commands.
    Json result = {{"type", "result"}, {"id", message.contains("id") ? message["id"] : Json(nullptr)}};
    const auto key = message.find("key");
    const auto name = message.find("command");
    std::optional<RemoteRefusal> refusal;
    if (key == message.end() || !key->is_string() || !desk->authorized(key->get_ref<const std::string&>())) {
        refusal = RemoteRefusal{401, "unauthorized", "This command needs the control key."};
    } else if (name == message.end() || !name->is_string()) {
        refusal = RemoteRefusal{400, "bad_request", "\"command\" must name a command."};
    } else {
        // Copied out before the erasing below, which invalidates the iterators into the message.
        std::string commandName = name->get<std::string>();
        // What is left are the arguments: {"type": "command", "command": "start", "key": …,
        // "index": 2} becomes {"index": 2}.
        for (const char* member : {"type", "id", "key", "command"})
            message.erase(member);
        refusal = co_await desk->run(std::move(commandName), std::move(message));
    }
    if (refusal) {
        addRefusal(result, *refusal);
    } else {
        result["status"] = 200;
        result["state"] = desk->stateNow();
    }
    sendJson(follower, result);
}

}  // namespace

LiveSession::LiveSession(std::shared_ptr<RemoteDesk> desk, remote::LiveFollower& follower)
    : desk_(std::move(desk)), follower_(&follower)
{
    desk_->follow(*this);
    follower.onMessage = [this](const QByteArray& text) { onMessage(text); };
    stateChanged(desk_->stateNow());
}

LiveSession::~LiveSession()
{
    // The desk and the follower's callback both refer to this session by address, so both ties are
    // cut before it goes.
    desk_->unfollow(*this);
    if (follower_)
        follower_->onMessage = nullptr;
}

void LiveSession::stateChanged(const Json& state)
{
    // Copied because the desk hands the same object to each of its followers.
    Json message = state;
    message["type"] = "state";
    sendJson(follower_, message);
}

void LiveSession::onMessage(const QByteArray& text)
{
    Json message;
    try {
        message = parseMapText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    } catch (const std::exception&) {
        return sendJson(follower_, errorMessage("Send JSON objects."));
    }
    const auto type = message.find("type");
    if (type != message.end() && *type == "clock") {
        Json answer = {{"type", "clock"}};
        // Returned as it came, so the asker can work out the round trip from the answer alone.
        answer["sent"] = message.contains("sent") ? message["sent"] : Json(nullptr);
        answer["server_time"] = epochMilliseconds(clock::now());
        return sendJson(follower_, answer);
    }
    if (type != message.end() && *type == "command")
        return runDetached(runCommand(desk_, follower_, std::move(message)));
    // A message without a type ends here too.
    sendJson(follower_, errorMessage("Unknown message type."));
}

}  // namespace pacelark
