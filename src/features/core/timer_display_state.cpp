/*
 * Keeps a timer's text and ring fraction up to date. A new record replaces the refresh timer and
 * is read at once, so a timer that is not running shows its values too; after that each tick calls
 * refresh.
 */
#include "features/core/timer_display_state.h"

#include "features/core/timer_arc.h"
#include "utils/duration_formatter.h"

#include <QTimer>

namespace pacelark {

TimerDisplayState::TimerDisplayState(QObject* parent) : QObject(parent)
{
}

// Defined here because the header only declares QTimer, and unique_ptr needs the full type to
// delete it.
TimerDisplayState::~TimerDisplayState() = default;

void TimerDisplayState::setController(const TimerRecord& controller)
{
    if (controller == controller_)
        return;
    controller_ = controller;
    emit controllerChanged();
    restartRefreshTimer();
    refresh();
}

void TimerDisplayState::refresh()
{
    const MTimerControllerPtr& record = controller_.record();
    QString text;
    qreal fraction = 0.0;
    if (record) {
        // One reading of the clock for both, so text and ring agree.
        const Duration remaining = record->remaining();
        text = QString::fromStdString(DurationFormatter::formatHHMMSS(remaining));
        fraction = timer_arc::fraction(remaining, record->duration());
    }
    if (text != text_) {
        text_ = text;
        emit textChanged();
    }
    if (fraction != fraction_) {
        fraction_ = fraction;
        emit fractionChanged();
    }
}

void TimerDisplayState::restartRefreshTimer()
{
    // Read before the reset, so swapping one running record for another emits no
    // refreshingChanged.
    const bool wasRefreshing = isRefreshing();
    refreshTimer_.reset();
    if (controller_.isRunning()) {
        // The unique_ptr member is destroyed before QObject deletes its children, so the timer is
        // not deleted twice.
        refreshTimer_ = std::make_unique<QTimer>(this);
        refreshTimer_->setTimerType(Qt::PreciseTimer);
        refreshTimer_->setInterval(kRefreshIntervalMs);
        connect(refreshTimer_.get(), &QTimer::timeout, this, &TimerDisplayState::refresh);
        refreshTimer_->start();
    }
    if (wasRefreshing != isRefreshing())
        emit refreshingChanged();
}

}  // namespace pacelark
