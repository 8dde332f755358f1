#include "engine/updating_timer.h"

#include "services/providers/controller_service.h"
#include "services/providers/cues_service.h"

namespace pacelark {

const state::Family<MTimerControllerPtr, UpdatingTimerProvider> updatingTimerProvider(
    [](const MTimerControllerPtr& record) {
        return UpdatingTimerProvider::create("updatingTimerProvider",
                                             [record] { return std::make_shared<UpdatingTimer>(record); });
    });

MTimerControllerPtr UpdatingTimer::build()
{
    std::weak_ptr<UpdatingTimer> weak = weak_from_this();
    _checkNextChange();
    ref().onDispose([weak] {
        if (auto self = weak.lock())
            self->pending_.reset();
    });
    return record_;
}

void UpdatingTimer::_checkNextChange()
{
    pending_.reset();
    const auto delay = record_->timeUntilNextChange();
    if (!delay)
        return;
    std::weak_ptr<UpdatingTimer> weak = weak_from_this();
    pending_ = TimerScheduler::instance().start(*delay, [weak] {
        auto self = weak.lock();
        if (!self || !self->isMounted())
            return;
        self->setState(self->record_);
        // A firing that came early (clock set back) finds the phase unchanged and waits again.
        self->_checkNextChange();
    });
}

namespace {

QCoro::Task<MTimerControllerPtr> followController(state::Ref ref, std::optional<std::string> id)
{
    const auto controller = defaultTimerControllerProvider(id);
    MTimerControllerPtr record = co_await ref.watchFuture(controller);
    // Another controller's entry may move the looks' thresholds; they come with its cues. Without
    // them (an older controller) the looks change as they always did.
    if (id && record) {
        const MCuesPtr cues = ref.watch(followedCuesProvider(*id));
        const PhaseThresholds thresholds
            = cues ? PhaseThresholds{cues->content().warningThreshold, cues->content().finalThreshold} : PhaseThresholds{};
        if (thresholds != record->thresholds())
            record = record->withThresholds(thresholds);
    }
    co_return ref.watch(updatingTimerProvider(record));
}

}  // namespace

const state::Family<std::optional<std::string>, UpdatingControllerProvider> updatingTimerControllerProvider(
    [](const std::optional<std::string>& id) {
        return UpdatingControllerProvider::create("updatingTimerControllerProvider(" + id.value_or("own") + ")",
                                                  [id](state::Ref ref) { return followController(ref, id); });
    });

}  // namespace pacelark
