#include "engine/remote/remote_desk.h"

#include "engine/live_cues.h"
#include "engine/local_schedule.h"
#include "engine/own_timer.h"
#include "engine/apply_command.h"
#include "engine/carry_out.h"
#include "models/json_text.h"
#include "services/preferences/saved_messages.h"
#include "services/providers/id_service.h"
#include "services/providers/schedule_list_service.h"
#include "services/providers/schedule_service.h"
#include "services/remote/http/live_socket.h"
#include "services/remote/web/web_assets.h"
#include "utils/detached_task.h"

#include <QPointer>

namespace pacelark {
namespace {

using Json = nlohmann::ordered_json;
using remote::errorAnswer;
using remote::HttpAnswer;
using remote::HttpRequest;

constexpr std::string_view kNoRoute = "Nothing lives at this path.";

HttpAnswer refusalAnswer(const RemoteRefusal& refusal)
{
    HttpAnswer answer = errorAnswer(refusal.status, refusal.code, refusal.message);
    if (refusal.status == 401)
        answer.headers.emplace_back("WWW-Authenticate", "Bearer");
    return answer;
}

HttpAnswer methodNotAllowed(const char* allowed)
{
    HttpAnswer answer = errorAnswer(405, "method_not_allowed", std::string("Use ") + allowed + " here.");
    answer.headers.emplace_back("Allow", allowed);
    return answer;
}

HttpAnswer readAnswer(HttpAnswer answer)
{
    // Anyone who knows the id may read, from any page: a browser display on another origin too.
    answer.headers.emplace_back("Access-Control-Allow-Origin", "*");
    return answer;
}

HttpAnswer assetAnswer(std::string_view name)
{
    const auto asset = remote::webAsset(name);
    if (!asset)
        return errorAnswer(404, "not_found", kNoRoute);
    HttpAnswer answer{.status = 200, .contentType = asset->contentType, .body = asset->bytes};
    // The pages load nothing from elsewhere and run no script but their own.
    answer.headers.emplace_back("Content-Security-Policy",
                                "default-src 'self'; connect-src 'self' ws: wss:; img-src 'self' data:; "
                                "style-src 'self'; script-src 'self'; frame-ancestors 'none'");
    return answer;
}

Json parseArgs(const QByteArray& body)
{
    if (body.trimmed().isEmpty())
        return Json::object();
    return parseMapText(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
}

// A refused command in remote control's terms.
RemoteRefusal refusalOf(const Refused& refused)
{
    switch (refused.why) {
    case CommandRefusal::noSchedule:
        return {409, "no_schedule", "This controller has no schedule to run."};
    case CommandRefusal::noSuchTimer:
        return {400, "bad_request",
                "\"index\" is beyond the schedule's " + std::to_string(refused.count) + " timers (they count from 0)."};
    case CommandRefusal::noActiveTimer:
        return {409, "no_active_timer", "There is no active timer to nudge."};
    case CommandRefusal::noSuchSavedMessage:
        break;
    }
    return {400, "bad_request", "\"saved\" is beyond the saved messages."};
}

}  // namespace

// One follower over a WebSocket: the state at once and at each change, the clock on asking,
// commands with the key.
class LiveSession : public remote::RemoteHandler::Session {
public:
    LiveSession(std::shared_ptr<RemoteDesk> desk, remote::LiveSocket& socket) : desk_(std::move(desk)), socket_(&socket)
    {
        desk_->sessions_.insert(this);
        socket.onMessage = [this](const QByteArray& text) { onMessage(text); };
        send(desk_->stateNow());
    }
    ~LiveSession() override
    {
        desk_->sessions_.erase(this);
        if (socket_)
            socket_->onMessage = nullptr;
    }

    void send(Json state)
    {
        state["type"] = "state";
        sendJson(socket_, state);
    }

private:
    static void sendJson(const QPointer<remote::LiveSocket>& socket, const Json& message)
    {
        if (socket)
            socket->send(QByteArray::fromStdString(toJsonText(message)));
    }

    void onMessage(const QByteArray& text)
    {
        Json message;
        try {
            message = parseMapText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        } catch (const std::exception&) {
            return sendJson(socket_, {{"type", "error"}, {"error", "bad_request"}, {"message", "Send JSON objects."}});
        }
        const auto type = message.find("type");
        if (type != message.end() && *type == "clock") {
            Json answer = {{"type", "clock"}};
            answer["sent"] = message.contains("sent") ? message["sent"] : Json(nullptr);
            answer["server_time"] = epochMilliseconds(clock::now());
            return sendJson(socket_, answer);
        }
        if (type != message.end() && *type == "command")
            return runDetached(command(desk_, socket_, std::move(message)));
        sendJson(socket_, {{"type", "error"}, {"error", "bad_request"}, {"message", "Unknown message type."}});
    }

    static QCoro::Task<void> command(std::shared_ptr<RemoteDesk> desk, QPointer<remote::LiveSocket> socket, Json message)
    {
        Json result = {{"type", "result"}, {"id", message.contains("id") ? message["id"] : Json(nullptr)}};
        const auto key = message.find("key");
        const auto name = message.find("command");
        HttpAnswer answer;
        if (key == message.end() || !key->is_string() || !desk->authorized(key->get_ref<const std::string&>())) {
            answer = refusalAnswer({401, "unauthorized", "This command needs the control key."});
        } else if (name == message.end() || !name->is_string()) {
            answer = refusalAnswer({400, "bad_request", "\"command\" must name a command."});
        } else {
            const std::string commandName = name->get<std::string>();
            message.erase("type");
            message.erase("id");
            message.erase("key");
            message.erase("command");
            answer = co_await desk->answerCommand(commandName, std::move(message));
        }
        result["status"] = answer.status;
        Json body = Json::parse(answer.body.toStdString(), nullptr, false);
        if (answer.status == 200)
            result["state"] = std::move(body);
        else if (body.is_object())
            result.update(body);
        sendJson(socket, result);
    }

    std::shared_ptr<RemoteDesk> desk_;
    QPointer<remote::LiveSocket> socket_;
};

RemoteDesk::RemoteDesk(state::Container& container, std::shared_ptr<remote::ControlKey> key)
    : container_(container), key_(std::move(key))
{
}

RemoteDesk::~RemoteDesk() = default;

void RemoteDesk::start()
{
    consumer_ = std::make_unique<state::Consumer>(container_, [this](state::Ref ref) { build(std::move(ref)); }, "remoteDesk");
    consumer_->rebuild();
}

void RemoteDesk::build(state::Ref ref)
{
    RemoteSnapshot next;
    const auto id = ref.watch(controllerIdProvider);
    if (id.valueOrNull())
        next.controllerId = *id.valueOrNull();
    const auto timer = ref.watch(ownTimerProvider);
    if (timer.valueOrNull())
        next.timer = *timer.valueOrNull();
    next.cues = ref.watch(liveCuesProvider);
    next.savedMessages = ref.watch(savedMessagesProvider).messages;
    if (!next.controllerId.empty()) {
        const auto list = ref.watch(scheduleListProvider(next.controllerId));
        if (list.valueOrNull()) {
            for (const auto& [scheduleId, schedule] : *list.valueOrNull())
                next.schedules.emplace_back(scheduleId, schedule->name());
        }
        std::optional<ScheduleRef> current = ref.watch(currentScheduleProvider);
        if (!current && !next.schedules.empty())
            current = ScheduleRef{next.controllerId, next.schedules.front().first};
        if (current) {
            // Watching the runner keeps it open: its actions at zero go on with the page closed.
            const auto state = ref.watch(localScheduleProvider({current->sourceId, current->scheduleId}));
            if (state.valueOrNull()) {
                const auto document = ref.watch(firestoreScheduleProvider(ScheduleKey{current->sourceId, current->scheduleId, nullptr}));
                next.schedule = RemoteSnapshot::Schedule{*current, *state.valueOrNull(),
                                                         document.valueOrNull() ? *document.valueOrNull() : nullptr};
            }
        }
    }
    snapshot_ = std::move(next);
    pushIfChanged();
}

void RemoteDesk::pushIfChanged()
{
    Json content = remoteStateContent(snapshot_);
    if (content == pushed_)
        return;
    pushed_ = std::move(content);
    if (sessions_.empty())
        return;
    const Json state = stateNow();
    for (LiveSession* session : sessions_)
        session->send(state);
}

Json RemoteDesk::stateNow() const
{
    return remoteStateJson(snapshot_, clock::now());
}

bool RemoteDesk::isOwnId(std::string_view id) const
{
    return !snapshot_.controllerId.empty() && remote::equalInConstantTime(id, snapshot_.controllerId);
}

bool RemoteDesk::authorized(std::string_view presented) const
{
    try {
        return key_->matches(presented);
    } catch (const std::exception&) {
        return false;  // no key can be read: nothing is let through
    }
}

std::optional<std::string_view> RemoteDesk::presentedKey(const HttpRequest& request) const
{
    if (!request.authorization.empty())
        return remote::bearerToken(request.authorization);
    return std::nullopt;
}

bool RemoteDesk::carriesKey(const HttpRequest& request)
{
    const auto key = presentedKey(request);
    return key && authorized(*key);
}

std::unique_ptr<remote::RemoteHandler::Session> RemoteDesk::openLive(const HttpRequest& request, remote::LiveSocket& socket)
{
    const auto& s = request.segments;
    if (s.size() != 5 || s[0] != "api" || s[1] != "v1" || s[2] != "controllers" || s[4] != "live" || !isOwnId(s[3]))
        return nullptr;
    return std::make_unique<LiveSession>(shared_from_this(), socket);
}

QCoro::Task<HttpAnswer> RemoteDesk::answer(HttpRequest request)
{
    auto self = shared_from_this();
    const auto& s = request.segments;
    const bool api = s.size() >= 4 && s[0] == "api" && s[1] == "v1" && s[2] == "controllers";
    if (!api || s.size() == 4 || (s.size() == 5 && s[4] == "live"))
        co_return answerRead(request);
    if (!isOwnId(s[3]))
        co_return errorAnswer(404, "not_found", "There is no controller with this id here.");
    if (request.method != "POST")
        co_return methodNotAllowed("POST");
    // The key comes first: without it nobody learns whether a command or its body is right.
    std::optional<std::string_view> key = presentedKey(request);
    const QString queryKey = request.query.queryItemValue("key", QUrl::FullyDecoded);
    std::string fromQuery = queryKey.toStdString();
    if (!key && !queryKey.isEmpty())
        key = fromQuery;
    if (!key || !authorized(*key))
        co_return refusalAnswer({401, "unauthorized", "This command needs the control key."});
    std::string name = s[4];
    if (s.size() == 6)
        name += "/" + s[5];
    else if (s.size() > 6)
        co_return errorAnswer(404, "not_found", kNoRoute);
    Json args;
    try {
        args = parseArgs(request.body);
    } catch (const std::exception&) {
        co_return errorAnswer(400, "bad_request", "The body must be a JSON object.");
    }
    const QString querySchedule = request.query.queryItemValue("schedule", QUrl::FullyDecoded);
    if (!querySchedule.isEmpty() && !args.contains("schedule"))
        args["schedule"] = querySchedule.toStdString();
    co_return co_await answerCommand(std::move(name), std::move(args));
}

HttpAnswer RemoteDesk::answerRead(const HttpRequest& request)
{
    const auto& s = request.segments;
    if (request.method != "GET" && request.method != "HEAD")
        return methodNotAllowed("GET");
    if (s.empty())
        return assetAnswer("index.html");
    if (s.size() == 3 && s[0] == "display" && s[1] == "assets")
        return assetAnswer(s[2]);
    if (s.size() == 2 && s[0] == "display") {
        if (!isOwnId(s[1]))
            return errorAnswer(404, "not_found", "There is no controller with this id here.");
        return assetAnswer("display.html");
    }
    if (s.size() >= 4 && s[0] == "api" && s[1] == "v1" && s[2] == "controllers") {
        if (!isOwnId(s[3]))
            return errorAnswer(404, "not_found", "There is no controller with this id here.");
        if (s.size() == 4)
            return readAnswer(remote::jsonAnswer(200, stateNow()));
        return errorAnswer(400, "bad_request", "Open this address as a WebSocket.");
    }
    return errorAnswer(404, "not_found", kNoRoute);
}

QCoro::Task<HttpAnswer> RemoteDesk::answerCommand(std::string name, Json args)
{
    auto self = shared_from_this();
    auto read = readRemoteCommand(name, args);
    if (auto* refusal = std::get_if<RemoteRefusal>(&read))
        co_return refusalAnswer(*refusal);
    RemoteCommand command = std::get<RemoteCommand>(std::move(read));
    std::optional<RemoteRefusal> refusal;
    try {
        refusal = co_await carryOut(std::move(command));
    } catch (const std::exception&) {
        refusal = RemoteRefusal{503, "unavailable", "The command could not be carried out just now; try again."};
    }
    if (refusal)
        co_return refusalAnswer(*refusal);
    // What the command changed, as followers will see it.
    consumer_->rebuild();
    co_return remote::jsonAnswer(200, stateNow());
}

QCoro::Task<std::optional<RemoteRefusal>> RemoteDesk::carryOut(RemoteCommand command)
{
    auto self = shared_from_this();
    const auto cues = state::readNotifier(container_, liveCuesProvider);
    // Copied: the snapshot may change while the command waits for the runner.
    const std::vector<std::string> saved = snapshot_.savedMessages;
    CommandContext context{.savedMessages = saved, .blackout = cues->state()->content().blackout};
    if (!actsOnSchedule(command.command)) {
        const CommandOutcome outcome = applyCommand(command.command, context, clock::now());
        if (const auto* refused = std::get_if<Refused>(&outcome))
            co_return refusalOf(*refused);
        co_await pacelark::carryOut(outcome, nullptr, cues);
        co_return std::nullopt;
    }
    std::optional<ScheduleRef> target;
    if (command.schedule) {
        const bool known = std::any_of(snapshot_.schedules.begin(), snapshot_.schedules.end(),
                                       [&](const auto& entry) { return entry.first == *command.schedule; });
        if (!known)
            co_return RemoteRefusal{404, "not_found", "This controller has no schedule with this id."};
        target = ScheduleRef{snapshot_.controllerId, *command.schedule};
    } else if (snapshot_.schedule) {
        target = snapshot_.schedule->ref;
    }
    if (!target) {
        const CommandOutcome outcome = applyCommand(command.command, context, clock::now());
        co_return refusalOf(std::get<Refused>(outcome));
    }

    const auto ids = std::make_pair(target->sourceId, target->scheduleId);
    const auto provider = localScheduleProvider(ids);
    // Held open while the command runs, as the schedule page holds it.
    const auto open = state::listen(container_, provider, [](auto*, auto&) {});
    const ScheduleState state = co_await state::future(container_, provider);
    const auto runner = state::readNotifier(container_, provider);
    context.schedule = &state;
    const std::vector<TimerOptions> options = runner->entryOptionsList();
    context.entryOptions = options;
    const CommandOutcome outcome = applyCommand(command.command, context, clock::now());
    if (const auto* refused = std::get_if<Refused>(&outcome))
        co_return refusalOf(*refused);
    co_await pacelark::carryOut(outcome, runner, cues);
    // The runner's state after the command, for the answer.
    co_await state::future(container_, provider);
    co_return std::nullopt;
}

}  // namespace pacelark
