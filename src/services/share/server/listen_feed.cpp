#include "services/share/server/listen_feed.h"

#include "services/share/server/share_hub.h"

#include <algorithm>

namespace pacelark::db::share {
namespace {

v1::ListenResponse targetChange(v1::TargetChange::TargetChangeType type, std::optional<std::int32_t> id)
{
    v1::ListenResponse response;
    auto* change = response.mutable_target_change();
    change->set_target_change_type(type);
    if (id)
        change->add_target_ids(*id);
    return response;
}

}  // namespace

ListenFeed::ListenFeed(ShareHub& hub, QHostAddress peer, std::shared_ptr<Outbox> outbox)
    : hub_(hub), peer_(std::move(peer)), outbox_(std::move(outbox))
{
    armTimers();
}

ListenFeed::~ListenFeed() = default;

void ListenFeed::onRequest(const v1::ListenRequest& request)
{
    if (ended_)
        return;
    if (!hub_.scope().isOwnDatabase(request.database())) {
        end(ErrorCode::NotFound, "no such database is shared here");
        return;
    }
    switch (request.target_change_case()) {
    case v1::ListenRequest::kAddTarget:
        addTarget(request.add_target());
        break;
    case v1::ListenRequest::kRemoveTarget:
        if (targets_.count(request.remove_target())) {
            targets_.erase(request.remove_target());
            outbox_->send(targetChange(v1::TargetChange::REMOVE, request.remove_target()));
        }
        break;
    default:
        break;
    }
    armTimers();
}

void ListenFeed::addTarget(const v1::Target& request)
{
    std::int32_t id = request.target_id();
    if (id < 0 || targets_.count(id)) {
        end(ErrorCode::InvalidArgument, "a target id must be positive and unused on its stream");
        return;
    }
    if (id == 0)
        id = freeTargetId();
    if (targets_.size() >= hub_.limits().targetsPerStream)
        return refuseTarget(id, ErrorCode::ResourceExhausted, "too many targets on one stream");

    Target target;
    target.id = id;
    target.once = request.once();
    std::optional<DatabaseError> refusal;
    if (request.has_documents())
        refusal = followDocuments(target, request.documents());
    else if (request.has_query())
        refusal = followQuery(target, request.query());
    else
        refusal = DatabaseError(ErrorCode::InvalidArgument, "a target names documents or a query");
    if (!refusal)
        refusal = countIn(target);
    if (refusal)
        return refuseTarget(id, refusal->code(), refusal->what());

    bool reset = false;
    if (request.resume_type_case() == v1::Target::kResumeToken) {
        const auto sent = hub_.tokens().find(request.resume_token());
        reset = !sent;
        target.sent = sent.value_or(SentDocuments{});
    } else if (request.resume_type_case() == v1::Target::kReadTime) {
        reset = true;  // past versions are not kept: the client is sent the present whole
    }
    outbox_->send(targetChange(v1::TargetChange::ADD, id));
    if (reset)
        outbox_->send(targetChange(v1::TargetChange::RESET, id));
    auto& added = targets_.emplace(id, std::move(target)).first->second;
    listen(added);
}

std::optional<DatabaseError> ListenFeed::followDocuments(Target& target, const v1::Target::DocumentsTarget& documents)
{
    if (documents.documents_size() == 0
        || static_cast<std::size_t>(documents.documents_size()) > hub_.limits().documentsPerRequest)
        return DatabaseError(ErrorCode::InvalidArgument, "a target names between one and a few documents");
    for (const auto& name : documents.documents()) {
        const auto path = hub_.scope().document(name);
        if (!path)
            return DatabaseError(ErrorCode::NotFound, "no such document is shared here");
        target.paths.emplace(name, *path);
    }
    return std::nullopt;
}

std::optional<DatabaseError> ListenFeed::followQuery(Target& target, const v1::Target::QueryTarget& query)
{
    auto checked = hub_.scope().query(query.parent(), query.structured_query());
    if (auto* error = std::get_if<DatabaseError>(&checked))
        return *error;
    target.query = std::get<SharedScope::Query>(std::move(checked));
    return std::nullopt;
}

std::optional<DatabaseError> ListenFeed::countIn(Target& target)
{
    const DatabaseError tooMany(ErrorCode::ResourceExhausted, "too many listens from this peer or from all");
    target.ticket = hub_.targets().take(peer_);
    if (!target.ticket)
        return tooMany;
    const std::size_t listens = target.paths.size() + (target.query ? 1 : 0);
    for (std::size_t i = 0; i < listens; ++i) {
        auto ticket = hub_.listens().take(peer_);
        if (!ticket)
            return tooMany;
        target.listens.push_back(std::move(*ticket));
    }
    return std::nullopt;
}

void ListenFeed::listen(Target& target)
{
    // The database never calls back from inside listen(), so every registration is in place
    // before the first event.
    const std::int32_t id = target.id;
    auto onError = [this](std::exception_ptr) { end(ErrorCode::Unavailable, "the shared documents cannot be read now"); };
    auto onState = [this](ListenState state) {
        if (state == ListenState::Reconnecting)
            end(ErrorCode::Unavailable, "the shared documents cannot be read now");
    };
    for (const auto& [name, path] : target.paths) {
        target.awaiting.insert(name);
        target.registrations.push_back(hub_.database().listen(
            path, [this, id, name = name](std::optional<Json> content) { onDocument(id, name, std::move(content)); },
            onError, onState));
    }
    if (target.query) {
        target.awaiting.insert(target.query->collection.str());
        target.registrations.push_back(hub_.database().listenAll(
            target.query->collection, [this, id](std::vector<Document> documents) { onCollection(id, std::move(documents)); },
            onError, onState));
    }
}

void ListenFeed::refuseTarget(std::int32_t id, ErrorCode code, const std::string& message)
{
    auto response = targetChange(v1::TargetChange::REMOVE, id);
    auto* cause = response.mutable_target_change()->mutable_cause();
    cause->set_code(static_cast<int>(code));
    cause->set_message(message);
    outbox_->send(std::move(response));
}

void ListenFeed::onDocument(std::int32_t id, const std::string& name, std::optional<Json> content)
{
    const auto it = targets_.find(id);
    if (it == targets_.end())
        return;
    Target& target = it->second;
    if (content)
        target.documents[name] = std::move(*content);
    else
        target.documents.erase(name);
    target.awaiting.erase(name);
    flush(target);
}

void ListenFeed::onCollection(std::int32_t id, std::vector<Document> documents)
{
    const auto it = targets_.find(id);
    if (it == targets_.end() || !it->second.query)
        return;
    Target& target = it->second;
    const auto& query = *target.query;
    if (query.descending)
        std::reverse(documents.begin(), documents.end());
    if (query.limit && documents.size() > static_cast<std::size_t>(*query.limit))
        documents.resize(static_cast<std::size_t>(*query.limit));
    target.documents.clear();
    for (auto& document : documents) {
        if (const auto path = query.collection.document(document.id))
            target.documents.emplace(hub_.scope().resourceName(*path), std::move(document.data));
    }
    target.awaiting.erase(query.collection.str());
    flush(target);
}

void ListenFeed::flush(Target& target)
{
    if (!target.awaiting.empty() || ended_)
        return;
    auto& stamps = hub_.stamps();
    bool changed = false;
    for (const auto& [name, content] : target.documents) {
        const auto digest = contentDigest(content);
        if (const auto sent = target.sent.find(name); sent != target.sent.end() && sent->second == digest)
            continue;
        v1::ListenResponse response;
        auto* change = response.mutable_document_change();
        *change->mutable_document() = stamps.stamp(name, content);
        change->add_target_ids(target.id);
        outbox_->send(std::move(response));
        target.sent[name] = digest;
        changed = true;
    }
    for (auto it = target.sent.begin(); it != target.sent.end();) {
        if (target.documents.count(it->first)) {
            ++it;
            continue;
        }
        v1::ListenResponse response;
        auto* deleted = response.mutable_document_delete();
        deleted->set_document(it->first);
        deleted->add_removed_target_ids(target.id);
        *deleted->mutable_read_time() = stamps.now();
        outbox_->send(std::move(response));
        stamps.forget(it->first);
        it = target.sent.erase(it);
        changed = true;
    }
    if (!target.current || changed)
        target.token = hub_.tokens().issue(target.sent);
    if (!target.current) {
        target.current = true;
        auto response = targetChange(v1::TargetChange::CURRENT, target.id);
        response.mutable_target_change()->set_resume_token(target.token);
        outbox_->send(std::move(response));
        changed = true;
    } else if (changed && targets_.size() > 1) {
        auto response = targetChange(v1::TargetChange::NO_CHANGE, target.id);
        response.mutable_target_change()->set_resume_token(target.token);
        outbox_->send(std::move(response));
    }
    if (changed)
        sendSnapshotMark();
    if (target.once) {
        const std::int32_t id = target.id;
        targets_.erase(id);  // `target` is gone from here on
        outbox_->send(targetChange(v1::TargetChange::REMOVE, id));
        armTimers();
    }
}

void ListenFeed::sendSnapshotMark()
{
    auto response = targetChange(v1::TargetChange::NO_CHANGE, std::nullopt);
    auto* change = response.mutable_target_change();
    *change->mutable_read_time() = hub_.stamps().now();
    // With one target on the stream the mark carries its token, which is where clients that
    // follow one target per stream take their resume token from.
    if (targets_.size() == 1 && targets_.begin()->second.current)
        change->set_resume_token(targets_.begin()->second.token);
    outbox_->send(std::move(response));
}

std::int32_t ListenFeed::freeTargetId() const
{
    std::int32_t id = 1;
    while (targets_.count(id))
        ++id;
    return id;
}

void ListenFeed::armTimers()
{
    if (ended_)
        return;
    if (targets_.empty()) {
        heartbeat_.reset();
        if (!idle_)
            idle_ = TimerScheduler::instance().start(hub_.limits().idleStream, [this] {
                end(ErrorCode::Cancelled, "");
            });
        return;
    }
    idle_.reset();
    if (!heartbeat_)
        heartbeat_ = TimerScheduler::instance().start(hub_.limits().heartbeat, [this] { beat(); });
}

void ListenFeed::beat()
{
    if (std::any_of(targets_.begin(), targets_.end(), [](const auto& entry) { return entry.second.current; }))
        sendSnapshotMark();
    heartbeat_ = TimerScheduler::instance().start(hub_.limits().heartbeat, [this] { beat(); });
}

void ListenFeed::end(ErrorCode code, const std::string& message)
{
    if (ended_)
        return;
    ended_ = true;
    idle_.reset();
    heartbeat_.reset();
    targets_.clear();
    outbox_->finish(code == ErrorCode::Cancelled ? grpc::Status::OK : statusOf(DatabaseError(code, message)));
}

}  // namespace pacelark::db::share
