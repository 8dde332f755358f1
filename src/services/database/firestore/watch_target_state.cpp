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
    current_ = false;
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
        if (contains(change.target_ids(), targetId_))
            pending_[change.document().name()] = change.document();
        else if (contains(change.removed_target_ids(), targetId_))
            pending_.erase(change.document().name());
        return Step::None;
    }
    case v1::ListenResponse::kDocumentDelete:
        if (contains(response.document_delete().removed_target_ids(), targetId_))
            pending_.erase(response.document_delete().document());
        return Step::None;
    case v1::ListenResponse::kDocumentRemove:
        if (contains(response.document_remove().removed_target_ids(), targetId_))
            pending_.erase(response.document_remove().document());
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
            resumeToken_.clear();
            return Step::Retry;
        }
        resumeToken_.clear();
        return Step::Relisten;
    case v1::TargetChange::RESET:
        if (ours) {
            pending_.clear();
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
        snapshot_ = pending_;
        if (!pendingResumeToken_.empty())
            resumeToken_ = pendingResumeToken_;
        return Step::Snapshot;
    }
    return Step::None;
}

WatchTargetState::Step WatchTargetState::applyFilter(const v1::ExistenceFilter& filter)
{
    if (filter.target_id() != targetId_ || filter.count() == static_cast<std::int32_t>(pending_.size()))
        return Step::None;
    resumeToken_.clear();
    return Step::Relisten;
}

}  // namespace pacelark::db::firestore
