#pragma once

#include "features/core/timer_record.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QTimer;

namespace pacelark {

// The state behind a TimerDisplay: the remaining-time text and the ring's fraction, read from
// the clock at every refresh. While the shown timer runs it owns one 16 ms refresh timer,
// started afresh whenever a new record arrives; otherwise it owns none.
class TimerDisplayState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pacelark::TimerRecord controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(qreal fraction READ fraction NOTIFY fractionChanged)
    Q_PROPERTY(bool refreshing READ isRefreshing NOTIFY refreshingChanged)
public:
    static constexpr int kRefreshIntervalMs = 16;

    explicit TimerDisplayState(QObject* parent = nullptr);
    ~TimerDisplayState() override;

    const TimerRecord& controller() const { return controller_; }
    void setController(const TimerRecord& controller);
    QString text() const { return text_; }
    qreal fraction() const { return fraction_; }
    bool isRefreshing() const { return refreshTimer_ != nullptr; }

    // Reads the clock and publishes what changed; each tick of the refresh timer calls it.
    Q_INVOKABLE void refresh();

signals:
    void controllerChanged();
    void textChanged();
    void fractionChanged();
    void refreshingChanged();

private:
    void restartRefreshTimer();

    TimerRecord controller_;
    QString text_;
    qreal fraction_ = 0.0;
    std::unique_ptr<QTimer> refreshTimer_;
};

}  // namespace pacelark
