#include "features/schedule_view/timer_card_model.h"

#include "engine/updating_timer.h"
#include "features/theme/theme_resolver.h"
#include "themes/theme_provider.h"

namespace pacelark {

void TimerCardModel::setRecord(const TimerRecord& record)
{
    setInput(record_, record, &TimerCardModel::recordChanged);
}

void TimerCardModel::build(state::Ref ref)
{
    if (!record_.isPresent())
        return;
    const MTimerControllerPtr record = ref.watch(updatingTimerProvider(record_.record()));
    const ThemeStatePtr user = ref.watch(themeProvider);
    shown_ = TimerRecord(record);
    emit shownChanged();
    publishTheme(*record, user);
}

void TimerCardModel::publishTheme(const MTimerController& record, const ThemeStatePtr& user)
{
    const Timing phase = themedTimingAt(record, clock::now());
    if (phase_ == phase && user_ == user)
        return;
    phase_ = phase;
    user_ = user;
    theme_ = themeStateToQml(themeFromTimer(record, user, false));
    emit themeStateChanged();
}

}  // namespace pacelark
