#pragma once

#include "features/timer_face/timer_record.h"
#include "utils/clock.h"
#include "utils/one_shot_timer.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace pacelark {

// The state behind a TimerDisplay: the remaining-time text and the ring's fraction, read from
// the clock at every refresh. While the shown timer runs it refreshes exactly when something
// visible changes: when the text's second turns, or when the ring's end has moved by
// `fractionStep` (one device pixel), at most once a frame. A record that carries the phase its
// page shows is held at the last reading inside that phase until the record for the next
// phase arrives (or for kPhaseHoldLimit, should it never come).
class TimerDisplayState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pacelark::TimerRecord controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(qreal fraction READ fraction NOTIFY fractionChanged)
    Q_PROPERTY(bool refreshing READ isRefreshing NOTIFY refreshingChanged)
    // Started and paused since (not idle): the face shows it paused.
    Q_PROPERTY(bool paused READ isPaused NOTIFY controllerChanged)
    // The least movement of the fraction worth a refresh; 0 when no ring is shown.
    Q_PROPERTY(qreal fractionStep READ fractionStep WRITE setFractionStep NOTIFY fractionStepChanged)
public:
    // No two refreshes for the ring come closer than a frame of a 60 Hz screen.
    static constexpr Duration kFrameInterval{16'000};
    static constexpr Duration kPhaseHoldLimit{250'000};

    explicit TimerDisplayState(QObject* parent = nullptr);
    ~TimerDisplayState() override;

    const TimerRecord& controller() const { return controller_; }
    void setController(const TimerRecord& controller);
    QString text() const { return text_; }
    qreal fraction() const { return fraction_; }
    bool isRefreshing() const { return refreshing_; }
    bool isPaused() const { return controller_.isPaused(); }
    qreal fractionStep() const { return fractionStep_; }
    void setFractionStep(qreal step);

    // Reads the clock, publishes what changed and schedules the next refresh.
    Q_INVOKABLE void refresh();

signals:
    void controllerChanged();
    void textChanged();
    void fractionChanged();
    void refreshingChanged();
    void fractionStepChanged();

private:
    bool holdsForPhase(const MTimerController& record, Instant now);
    void publish(const QString& text, qreal fraction);
    void scheduleRefresh(Duration delay);

    TimerRecord controller_;
    QString text_;
    qreal fraction_ = 0.0;
    qreal fractionStep_ = 0.0;
    bool refreshing_ = false;
    std::optional<Instant> holdingSince_;
    std::unique_ptr<OneShotTimer> next_;
};

}  // namespace pacelark
