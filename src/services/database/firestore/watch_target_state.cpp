/*
 * Turns the messages of a Firestore listen into consistent snapshots of one target. Changes gather
 * in pending_, and only at a consistent point are they copied to snapshot_, together with the
 * resume token that matches them. beginStream() must run before the first message of each stream,
 * and the returned Step tells the caller whether to go on, deliver, listen again or give up.
 */
#include "services/database/firestore/watch_target_state.h"

#include <algorithm>

namespace pacelark::db::firestore {
namespace {

bool contains(const google::protobuf::RepeatedField<std::int32_t>& ids, std::int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void WatchTargetState::beginStream()
{
    // A resumed stream continues from the last snapshot; a fresh one rebuilds from nothing, so
    // that documents deleted meanwhile do not linger.
    pending_ = resumeToken_.empty() ? Documents{} : snapshot_;
    pendingBytes_ = 0;
    for (const auto& [name, document] : pending_)
        pendingBytes_ += document.ByteSizeLong();
    current_ = false;
    // A token left from a broken stream may cover changes that never reached snapshot_; resuming
    // from it would skip them.
    pendingResumeToken_.clear();
}

bool WatchTargetState::concernsUs(const google::protobuf::RepeatedField<std::int32_t>& targetIds) const
{
    // No ids: the change concerns every target.
    return targetIds.empty() || contains(targetIds, targetId_);
}

WatchTargetState::Step WatchTargetState::apply(const v1::ListenResponse& response)
{
    switch (response.response_type_case()) {
    case v1::ListenResponse::kTargetChange:
        return applyTargetChange(response.target_change());
    case v1::ListenResponse::kDocumentChange: {
        const auto& change = response.document_change();
        if (contains(change.target_ids(), targetId_)) {
            keep(change.document());
            // Only this branch can add to what is kept, so only it checks the bounds.
            return checkBounds();
        }
        if (contains(change.removed_target_ids(), targetId_))
            drop(change.document().name());
        return Step::None;
    }
    case v1::ListenResponse::kDocumentDelete:
        if (contains(response.document_delete().removed_target_ids(), targetId_))
            drop(response.document_delete().document());
        return Step::None;
    case v1::ListenResponse::kDocumentRemove:
        if (contains(response.document_remove().removed_target_ids(), targetId_))
            drop(response.document_remove().document());
        return Step::None;
    case v1::ListenResponse::kFilter:
        return applyFilter(response.filter());
    default:
        return Step::None;
    }
}

WatchTargetState::Step WatchTargetState::applyTargetChange(const v1::TargetChange& change)
{
    const bool ours = concernsUs(change.target_ids());
    // Held back until the next snapshot, so that resumeToken_ does not run ahead of the documents
    // in snapshot_.
    if (ours && !change.resume_token().empty())
        pendingResumeToken_ = change.resume_token();
    switch (change.target_change_type()) {
    case v1::TargetChange::REMOVE:
        if (!ours)
            return Step::None;
        if (change.has_cause() && change.cause().code() != 0) {
            const int code = change.cause().code();
            error_.emplace(code >= 1 && code <= 16 ? static_cast<ErrorCode>(code) : ErrorCode::Unknown,
                           change.cause().message());
            if (!isRetryable(error_->code()))
                return Step::Failed;
            // beginStream() then starts from nothing. snapshot_ is untouched, so documents() still
            // gives the last consistent set meanwhile.
            resumeToken_.clear();
            return Step::Retry;
        }
        resumeToken_.clear();
        return Step::Relisten;
    case v1::TargetChange::RESET:
        if (ours) {
            pending_.clear();
            pendingBytes_ = 0;
            current_ = false;
        }
        break;
    case v1::TargetChange::CURRENT:
        if (ours)
            current_ = true;
        break;
    default:
        break;
    }
    // A change for no particular target with a read time marks a consistent point.
    if (change.target_ids().empty() && change.has_read_time() && current_) {
        // Copied, not moved: later messages on this stream are changes on top of pending_.
        snapshot_ = pending_;
        if (!pendingResumeToken_.empty())
            resumeToken_ = pendingResumeToken_;
        return Step::Snapshot;
    }
    return Step::None;
}

void WatchTargetState::keep(const v1::Document& document)
{
    // Takes the old version's size off first. With 1000 bytes held, replacing a 300-byte document
    // by one of 500 goes to 700, then 1200.
    drop(document.name());
    pendingBytes_ += document.ByteSizeLong();
    pending_[document.name()] = document;
}

void WatchTargetState::drop(const std::string& name)
{
    // Removing a name that is not held changes nothing, so repeated removals cannot push the byte
    // count below zero.
    if (const auto it = pending_.find(name); it != pending_.end()) {
        pendingBytes_ -= it->second.ByteSizeLong();
        pending_.erase(it);
    }
}

WatchTargetState::Step WatchTargetState::checkBounds()
{
    if ((bounds_.documents && pending_.size() > *bounds_.documents) || (bounds_.bytes && pendingBytes_ > *bounds_.bytes)) {
        pending_.clear();
        pendingBytes_ = 0;
        resumeToken_.clear();
        error_.emplace(ErrorCode::ResourceExhausted, "the server sent more than is kept from it");
        return Step::Retry;
    }
    return Step::None;
}

WatchTargetState::Step WatchTargetState::applyFilter(const v1::ExistenceFilter& filter)
{
    // The count is compared with pending_, which includes changes since the last snapshot. If the
    // server counts 3 and we hold 4, a removal was missed; the count does not say which, so
    // everything is fetched again.
    if (filter.target_id() != targetId_ || filter.count() == static_cast<std::int32_t>(pending_.size()))
        return Step::None;
    resumeToken_.clear();
    return Step::Relisten;
}

}  // namespace pacelark::db::firestore
