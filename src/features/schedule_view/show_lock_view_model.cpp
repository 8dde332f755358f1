/*
 * Keeps the lock of one schedule and the hint shown for refused gestures. Build takes the lock
 * from the preferences, toggle flips it and writes it back, and allows puts each gesture to the
 * lock rules and raises the hint on a refusal. The hint ends by its timer or by unlocking.
 */
#include "features/schedule_view/show_lock_view_model.h"

#include "services/preferences/preference_keys.h"

namespace pacelark {

ShowLockViewModel::ShowLockViewModel(QObject* parent) : ViewModel(parent)
{
}

void ShowLockViewModel::setSourceId(const QString& id)
{
    setInput(sourceId_, id.toStdString(), &ShowLockViewModel::idsChanged);
}

void ShowLockViewModel::setScheduleId(const QString& id)
{
    setInput(scheduleId_, id.toStdString(), &ShowLockViewModel::idsChanged);
}

void ShowLockViewModel::build(state::Ref ref)
{
    // The key holds both ids, so each pair of source and schedule has its own lock.
    const auto provider = preferencesProvider(preference_keys::showLock(sourceId_, scheduleId_));
    const auto stored = ref.watch(provider);
    stored_ = ref.readNotifier(provider);
    // Anything but "true" (absent, unreadable) leaves the show unlocked, as it always was.
    const bool locked = stored && *stored == "true";
    // When a toggle's own write comes back as the watched value, it equals locked_ and no second
    // signal is sent.
    if (locked != locked_) {
        locked_ = locked;
        emit changed();
    }
}

QString ShowLockViewModel::toggleTooltip() const
{
    return locked_ ? tr("Unlock the show (Ctrl+L)") : tr("Lock the show: clicks and drags change nothing (Ctrl+L)");
}

void ShowLockViewModel::toggle()
{
    locked_ = !locked_;
    emit changed();
    // Unlocking takes the hint down at once, and dropping the timer keeps it from firing later.
    if (!locked_ && hintShown_) {
        hintTimer_.reset();
        hintShown_ = false;
        emit hintChanged();
    }
    // Shown at once; a lost write only forgets the lock at the next start.
    if (stored_)
        storeLater(stored_, locked_ ? "true" : "false");
}

bool ShowLockViewModel::allows(int gesture)
{
    if (gestureOutcome(static_cast<Gesture>(gesture), locked_) == GestureOutcome::acts)
        return true;
    showHint();
    return false;
}

void ShowLockViewModel::showHint()
{
    // A new refusal replaces the running timer and so extends the hint: refusals at 0 and 2000 ms
    // keep it up until 4500 ms.
    hintTimer_ = TimerScheduler::instance().start(kHintTime, [this] {
        hintTimer_.reset();
        hintShown_ = false;
        emit hintChanged();
    });
    // A hint already up is only extended, without another signal.
    if (!hintShown_) {
        hintShown_ = true;
        emit hintChanged();
    }
}

QString ShowLockViewModel::cardTooltip(bool locked, bool active, bool running, bool activeRunning) const
{
    // The lock comes as an argument, so a QML binding that passes the property is evaluated again
    // when it changes.
    if (locked)
        return tr("Locked: unlock to change the show");
    switch (cardClick(active, running, activeRunning)) {
    case CardClick::pausesIt:
        return tr("A click pauses this timer on every display");
    case CardClick::pausesRunningAndShowsIt:
        return tr("A click pauses the running timer and shows this one on every display");
    case CardClick::showsIt:
        return tr("A click shows this timer on every display");
    case CardClick::alreadyShown:
        return tr("Shown on every display");
    }
    return QString();
}

}  // namespace pacelark
