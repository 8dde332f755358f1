/*
 * Turns a request's path, method, headers and body into a reply. answer() hands pages, assets and
 * state reads to answerRead(); what remains is a command, checked for id, method, key, path length
 * and body in that order before the desk runs it. Live connections come through openLive()
 * instead, which looks only at the path and the controller id.
 */
#include "engine/remote/http_adapter.h"

#include "engine/remote/live_adapter.h"
#include "models/json_text.h"
#include "services/remote/web/web_assets.h"

namespace pacelark {
namespace {

using Json = nlohmann::ordered_json;
using remote::errorReply;
using remote::RemoteReply;
using remote::RemoteRequest;

constexpr std::string_view kNoRoute = "Nothing lives at this path.";
constexpr std::string_view kNoController = "There is no controller with this id here.";

RemoteReply methodNotAllowed(const char* allowed)
{
    RemoteReply reply = errorReply(405, "method_not_allowed", std::string("Use ") + allowed + " here.");
    // HTTP requires a 405 to name the permitted methods in this header.
    reply.headers.emplace_back("Allow", allowed);
    return reply;
}

RemoteReply readReply(RemoteReply reply)
{
    // Anyone who knows the id may read, from any page: a browser display on another origin too.
    reply.headers.emplace_back("Access-Control-Allow-Origin", "*");
    return reply;
}

RemoteReply assetReply(std::string_view name)
{
    const auto asset = remote::webAsset(name);
    if (!asset)
        return errorReply(404, "not_found", kNoRoute);
    RemoteReply reply{.status = 200, .contentType = asset->contentType, .body = asset->bytes};
    // The pages load nothing from elsewhere and run no script but their own.
    reply.headers.emplace_back("Content-Security-Policy",
                               "default-src 'self'; connect-src 'self' ws: wss:; img-src 'self' data:; "
                               "style-src 'self'; script-src 'self'; frame-ancestors 'none'");
    return reply;
}

// An empty or blank body counts as no arguments, so a command that needs none can be posted bare.
// Anything else must parse; the exception for text that does not is turned into a 400 by answer().
Json parseArgs(const QByteArray& body)
{
    if (body.trimmed().isEmpty())
        return Json::object();
    return parseMapText(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
}

std::optional<std::string_view> bearerKey(const RemoteRequest& request)
{
    if (!request.authorization.empty())
        return remote::bearerToken(request.authorization);
    return std::nullopt;
}

// Holds from four segments up, so after it s[3], the controller id, can be read without a size
// check; s[4] still needs one.
bool isApi(const std::vector<std::string>& s)
{
    return s.size() >= 4 && s[0] == "api" && s[1] == "v1" && s[2] == "controllers";
}

QCoro::Task<RemoteReply> commandReply(std::shared_ptr<RemoteDesk> desk, std::string name, Json args)
{
    const std::optional<RemoteRefusal> refusal = co_await desk->run(std::move(name), std::move(args));
    if (refusal)
        co_return refusalReply(*refusal);
    // Read after run() has finished, so the reply describes the state the command left, not the
    // one it found.
    co_return remote::jsonReply(200, desk->stateNow());
}

}  // namespace

RemoteReply refusalReply(const RemoteRefusal& refusal)
{
    RemoteReply reply = errorReply(refusal.status, refusal.code, refusal.message);
    // HTTP requires a 401 to say which authentication scheme is expected.
    if (refusal.status == 401)
        reply.headers.emplace_back("WWW-Authenticate", "Bearer");
    return reply;
}

HttpAdapter::HttpAdapter(std::shared_ptr<RemoteDesk> desk) : desk_(std::move(desk)) {}

// Considers the Authorization header alone; a key in the query, which answer() accepts, does not
// count here.
bool HttpAdapter::carriesKey(const RemoteRequest& request)
{
    const auto key = bearerKey(request);
    return key && desk_->authorized(*key);
}

std::unique_ptr<remote::RemoteHandler::Session> HttpAdapter::openLive(const RemoteRequest& request,
                                                                      remote::LiveFollower& follower)
{
    const auto& s = request.segments;
    // Null means that this path is no live path of this controller. No key is asked for, because
    // following only reads; the session checks a key with each command it receives.
    if (s.size() != 5 || !isApi(s) || s[4] != "live" || !desk_->isOwnId(s[3]))
        return nullptr;
    return std::make_unique<LiveSession>(desk_, follower);
}

QCoro::Task<RemoteReply> HttpAdapter::answer(RemoteRequest request)
{
    // The request is a by-value parameter and so lives in the coroutine's frame, which keeps this
    // reference and the views taken below valid.
    const auto& s = request.segments;
    if (!isApi(s) || s.size() == 4 || (s.size() == 5 && s[4] == "live"))
        co_return answerRead(request);
    if (!desk_->isOwnId(s[3]))
        co_return errorReply(404, "not_found", kNoController);
    if (request.method != "POST")
        co_return methodNotAllowed("POST");
    // The key comes first: without it nobody learns whether a command or its body is right.
    std::optional<std::string_view> key = bearerKey(request);
    const QString queryKey = request.query.queryItemValue("key", QUrl::FullyDecoded);
    // The key may become a view of this string, so it must stay in the same scope as the key.
    std::string fromQuery = queryKey.toStdString();
    // The query is a fallback only: a wrong bearer key is refused even if the query holds the
    // right one.
    if (!key && !queryKey.isEmpty())
        key = fromQuery;
    if (!key || !desk_->authorized(*key))
        co_return refusalReply({401, "unauthorized", "This command needs the control key."});
    // Up to two segments after the id form the name: "message" and "hide" become "message/hide",
    // while a third gives a 404.
    std::string name = s[4];
    if (s.size() == 6)
        name += "/" + s[5];
    else if (s.size() > 6)
        co_return errorReply(404, "not_found", kNoRoute);
    Json args;
    try {
        args = parseArgs(request.body);
    } catch (const std::exception&) {
        co_return errorReply(400, "bad_request", "The body must be a JSON object.");
    }
    // The body wins over the query: with ?schedule=a and {"schedule": "b"} the command gets b. A
    // null in the body also blocks the query's value, and is later read as no schedule named.
    const QString querySchedule = request.query.queryItemValue("schedule", QUrl::FullyDecoded);
    if (!querySchedule.isEmpty() && !args.contains("schedule"))
        args["schedule"] = querySchedule.toStdString();
    co_return co_await commandReply(desk_, std::move(name), std::move(args));
}

RemoteReply HttpAdapter::answerRead(const RemoteRequest& request) const
{
    const auto& s = request.segments;
    if (request.method != "GET" && request.method != "HEAD")
        return methodNotAllowed("GET");
    if (s.empty())
        return assetReply("index.html");
    if (s.size() == 3 && s[0] == "display" && s[1] == "assets")
        return assetReply(s[2]);
    if (s.size() == 2 && s[0] == "display") {
        if (!desk_->isOwnId(s[1]))
            return errorReply(404, "not_found", kNoController);
        return assetReply("display.html");
    }
    if (isApi(s)) {
        if (!desk_->isOwnId(s[3]))
            return errorReply(404, "not_found", kNoController);
        if (s.size() == 4)
            return readReply(remote::jsonReply(200, desk_->stateNow()));
        // answer() passes on API paths of four segments, or of five ending in "live", so this is a
        // live path requested as plain HTTP.
        return errorReply(400, "bad_request", "Open this address as a WebSocket.");
    }
    return errorReply(404, "not_found", kNoRoute);
}

}  // namespace pacelark
