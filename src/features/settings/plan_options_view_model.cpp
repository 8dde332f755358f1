#include "features/settings/plan_options_view_model.h"

#include "services/preferences/plan_options.h"

#include <algorithm>

namespace pacelark {

void PlanOptionsViewModel::build(state::Ref ref)
{
    const PlanOptions options = ref.watch(planOptionsProvider);
    setting_ = ref.readNotifier(planOptionsProvider);
    toleranceSeconds_ = static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(options.onTimeTolerance).count());
    emit changed();
}

void PlanOptionsViewModel::setToleranceSeconds(int seconds)
{
    seconds = std::clamp(seconds, 0, 600);
    if (!setting_ || seconds == toleranceSeconds_)
        return;
    PlanOptions next = setting_->state();
    next.onTimeTolerance = std::chrono::seconds(seconds);
    // A lost write only leaves the tolerance as it was at the next start.
    setting_->showAndStoreLater(next);
}

}  // namespace pacelark
