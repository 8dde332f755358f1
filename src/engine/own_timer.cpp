#include "engine/own_timer.h"

#include "engine/updating_timer.h"
#include "services/providers/cloud_errors.h"

#include <optional>
#include <string>

namespace pacelark {
namespace {

QCoro::Task<MTimerControllerPtr> followOwnTimer(state::Ref ref)
{
    if (MTimerControllerPtr published = ref.watch(publishedTimerProvider))
        co_return ref.watch(updatingTimerProvider(published));
    const auto stored = updatingTimerControllerProvider(std::nullopt);
    MTimerControllerPtr record;
    try {
        record = co_await ref.watchFuture(stored);
    } catch (const DocumentNotFoundError&) {
        // Nothing published yet; the first publish recomputes this provider.
    }
    co_return record;
}

}  // namespace

const std::shared_ptr<const state::FutureProvider<MTimerControllerPtr>> ownTimerProvider =
    state::FutureProvider<MTimerControllerPtr>::create("ownTimerProvider", &followOwnTimer);

}  // namespace pacelark
