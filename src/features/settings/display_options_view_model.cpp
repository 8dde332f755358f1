#include "features/settings/display_options_view_model.h"

#include "services/preferences/display_options.h"

namespace pacelark {

DisplayOptionsViewModel::DisplayOptionsViewModel(QObject* parent) : ViewModel(parent)
{
}

void DisplayOptionsViewModel::build(state::Ref ref)
{
    const DisplayOptions options = ref.watch(displayOptionsProvider);
    setting_ = ref.readNotifier(displayOptionsProvider);
    neverFlash_ = options.neverFlash;
    showClock_ = options.showClock;
    chime_ = options.chime;
    showPlan_ = options.showPlan;
    phaseWordsEverywhere_ = options.phaseWords.value_or(false);
    emit changed();
}

void DisplayOptionsViewModel::setNeverFlash(bool on)
{
    if (!setting_ || on == neverFlash_)
        return;
    DisplayOptions next = setting_->state();
    next.neverFlash = on;
    // A lost write only leaves the option as it was at the next start.
    setting_->showAndStoreLater(next);
}

void DisplayOptionsViewModel::setShowClock(bool on)
{
    if (!setting_ || on == showClock_)
        return;
    DisplayOptions next = setting_->state();
    next.showClock = on;
    // As for flashing: a lost write only leaves the option as it was at the next start.
    setting_->showAndStoreLater(next);
}

void DisplayOptionsViewModel::setChime(bool on)
{
    if (!setting_ || on == chime_)
        return;
    DisplayOptions next = setting_->state();
    next.chime = on;
    // As for flashing: a lost write only leaves the option as it was at the next start.
    setting_->showAndStoreLater(next);
}

void DisplayOptionsViewModel::setShowPlan(bool on)
{
    if (!setting_ || on == showPlan_)
        return;
    DisplayOptions next = setting_->state();
    next.showPlan = on;
    // As for flashing: a lost write only leaves the option as it was at the next start.
    setting_->showAndStoreLater(next);
}

void DisplayOptionsViewModel::setPhaseWordsEverywhere(bool on)
{
    if (!setting_ || on == phaseWordsEverywhere_)
        return;
    DisplayOptions next = setting_->state();
    // Off gives each layout its own default again.
    next.phaseWords = on ? std::optional(true) : std::nullopt;
    // As for flashing: a lost write only leaves the option as it was at the next start.
    setting_->showAndStoreLater(next);
}

}  // namespace pacelark
