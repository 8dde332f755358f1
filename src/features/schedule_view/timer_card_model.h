#pragma once

#include "features/timer_face/timer_record.h"
#include "features/core/view_model.h"
#include "models/timing.h"
#include "themes/theme_state.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pacelark {

// One timer card of the schedule page: follows its record through its phase changes and
// gives the card the theme of that phase in the user's light or dark mode.
class TimerCardModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pacelark::TimerRecord record READ record WRITE setRecord NOTIFY recordChanged)
    // The record as re-emitted at its phase changes.
    Q_PROPERTY(pacelark::TimerRecord shown READ shown NOTIFY shownChanged)
    // For a ThemeScope: the user's theme, or the warning or overtime theme in the user's mode.
    Q_PROPERTY(QVariant themeState READ themeState NOTIFY themeStateChanged)
public:
    using ViewModel::ViewModel;

    const TimerRecord& record() const { return record_; }
    void setRecord(const TimerRecord& record);
    const TimerRecord& shown() const { return shown_; }
    QVariant themeState() const { return theme_; }

signals:
    void recordChanged();
    void shownChanged();
    void themeStateChanged();

protected:
    void build(state::Ref ref) override;

private:
    void publishTheme(const MTimerController& record, const ThemeStatePtr& user);

    TimerRecord record_;
    TimerRecord shown_;
    // The theme is made anew only when the phase or the user's theme changes, so the card
    // fades only on a real change.
    std::optional<Timing> phase_;
    ThemeStatePtr user_;
    QVariant theme_;
};

}  // namespace pacelark
