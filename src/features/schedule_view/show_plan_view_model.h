#pragma once

#include "features/core/view_model.h"
#include "models/plan.h"
#include "utils/one_shot_timer.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>

namespace pacelark {

// The plan of the schedule page: the planned start, the offset in words, the expected end and
// each timer's planned and expected start, as the running state and the plan have them now. Says
// it again each second while the plan shows, since a pause or a wait moves them with the clock.
class ShowPlanViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sourceId READ sourceId WRITE setSourceId NOTIFY idsChanged)
    Q_PROPERTY(QString scheduleId READ scheduleId WRITE setScheduleId NOTIFY idsChanged)
    // The schedule has a planned start (and timers): everything below means something.
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY changed)
    Q_PROPERTY(QString plannedStart READ plannedStart NOTIFY changed)
    Q_PROPERTY(QString plannedEnd READ plannedEnd NOTIFY changed)
    Q_PROPERTY(QString expectedEnd READ expectedEnd NOTIFY changed)
    // "3:20 behind", "1:05 ahead" or "On time".
    Q_PROPERTY(QString offsetText READ offsetText NOTIFY changed)
    // 1 behind, -1 ahead, 0 on time.
    Q_PROPERTY(int standing READ standing NOTIFY changed)
    // Per timer, by position: its planned start, and its expected start (empty for a timer that
    // has started or been passed).
    Q_PROPERTY(QStringList plannedStarts READ plannedStarts NOTIFY changed)
    Q_PROPERTY(QStringList expectedStarts READ expectedStarts NOTIFY changed)
public:
    using ViewModel::ViewModel;

    QString sourceId() const { return QString::fromStdString(sourceId_); }
    void setSourceId(const QString& id) { setInput(sourceId_, id.toStdString(), &ShowPlanViewModel::idsChanged); }
    QString scheduleId() const { return QString::fromStdString(scheduleId_); }
    void setScheduleId(const QString& id) { setInput(scheduleId_, id.toStdString(), &ShowPlanViewModel::idsChanged); }
    bool hasPlan() const { return hasPlan_; }
    QString plannedStart() const { return plannedStart_; }
    QString plannedEnd() const { return plannedEnd_; }
    QString expectedEnd() const { return expectedEnd_; }
    QString offsetText() const { return offsetText_; }
    int standing() const { return standing_; }
    QStringList plannedStarts() const { return plannedStarts_; }
    QStringList expectedStarts() const { return expectedStarts_; }

signals:
    void idsChanged();
    void changed();

protected:
    void build(state::Ref ref) override;

private:
    // Says where the show stands now, and arms the next second.
    void refresh();

    std::string sourceId_;
    std::string scheduleId_;
    MSchedulePtr schedule_;
    std::optional<ScheduleState> state_;
    Duration tolerance_{};
    std::unique_ptr<OneShotTimer> tick_;

    bool hasPlan_ = false;
    QString plannedStart_;
    QString plannedEnd_;
    QString expectedEnd_;
    QString offsetText_;
    int standing_ = 0;
    QStringList plannedStarts_;
    QStringList expectedStarts_;
};

}  // namespace pacelark
