#pragma once

#include "engine/local_schedule.h"
#include "engine/operator_command.h"
#include "features/core/async_status.h"
#include "engine/chime_schedule.h"
#include "features/core/view_model.h"
#include "features/core/keyed_rows_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>

namespace pacelark {

// The schedule page: the running state of one schedule as a list of timer cards, and the
// runner's commands. Commands are started and not awaited; the page shows their outcome when
// the running state changes. Positions are those of the latest build.
class ScheduleViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sourceId READ sourceId WRITE setSourceId NOTIFY idsChanged)
    Q_PROPERTY(QString scheduleId READ scheduleId WRITE setScheduleId NOTIFY idsChanged)
    // AsyncStatus of the runner; a retry keeps what was shown.
    Q_PROPERTY(pacelark::AsyncStatus::Status status READ status NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The source is this device's controller; false while its id is unknown.
    Q_PROPERTY(bool isOwn READ isOwn NOTIFY changed)
    // Empty while this device's controller id is unknown.
    Q_PROPERTY(QString ownId READ ownId NOTIFY changed)
    // Some timer has been started since its last reset.
    Q_PROPERTY(bool anyStarted READ anyStarted NOTIFY changed)
    // Some timer is active: the nudges have a timer to change.
    Q_PROPERTY(bool hasActive READ hasActive NOTIFY changed)
    // Position of the active timer's card; -1 for none.
    Q_PROPERTY(int activeIndex READ activeIndex NOTIFY changed)
    // The active timer runs.
    Q_PROPERTY(bool activeRunning READ activeRunning NOTIFY changed)
    // Roles: record (a timerRecord), name, hasName, active, running, started.
    Q_PROPERTY(pacelark::KeyedRowsModel* cards READ cards CONSTANT)
public:
    explicit ScheduleViewModel(QObject* parent = nullptr);

    QString sourceId() const { return QString::fromStdString(sourceId_); }
    void setSourceId(const QString& id);
    QString scheduleId() const { return QString::fromStdString(scheduleId_); }
    void setScheduleId(const QString& id);
    AsyncStatus::Status status() const { return status_; }
    QString errorMessage() const;
    QString title() const { return title_; }
    bool isOwn() const { return isOwn_; }
    QString ownId() const { return QString::fromStdString(ownId_); }
    bool anyStarted() const { return anyStarted_; }
    bool hasActive() const { return activeIndex_ >= 0; }
    int activeIndex() const { return activeIndex_; }
    bool activeRunning() const { return activeRunning_; }
    KeyedRowsModel* cards() const { return cards_; }

    Q_INVOKABLE void retry();
    // Opens the editor above this page.
    Q_INVOKABLE void edit();

    // The operator's commands, by their names (see OperatorCommand), for the page's keys and
    // buttons, on the schedule as last shown; each does nothing while the schedule is not shown.
    // A start of a timer whose end time has passed asks whether to count the overtime or to run
    // it for its full length.
    Q_INVOKABLE void start(int index);
    Q_INVOKABLE void pause();
    // Pauses the active timer when it runs, else starts it; starts the first timer when none
    // is active.
    Q_INVOKABLE void toggle();
    // Resets the timer at `index`; for -1, the active timer when it has been started.
    Q_INVOKABLE void reset(int index = -1);
    // Asks "Reset All" first; resets every timer only when confirmed.
    Q_INVOKABLE void resetAll();
    // Makes the timer before or after the active one active (the last or the first when none
    // is); nothing beyond the ends.
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    Q_INVOKABLE void select(int index);
    // Gives the active timer `seconds` more (negative: fewer) without resetting it.
    Q_INVOKABLE void nudge(int seconds);

signals:
    void idsChanged();
    void changed();

protected:
    void build(state::Ref ref) override;

private:
    void setIds(std::string sourceId, std::string scheduleId);
    void publishCards(const ScheduleState& state);
    std::shared_ptr<const LocalScheduleProvider> runnerProvider() const;
    // Decides `command` on the schedule as shown and carries out what it comes to.
    void run(const OperatorCommand& command);

    std::string sourceId_;
    std::string scheduleId_;
    AsyncStatus::Status status_ = AsyncStatus::Loading;
    QString title_;
    bool isOwn_ = false;
    std::string ownId_;
    bool anyStarted_ = false;
    // The state the commands decide on (valid while Ready).
    ScheduleState state_;
    // The active timer as last shown: its position (-1 for none), whether it runs or has started.
    bool activeRunning_ = false;
    int activeIndex_ = -1;
    std::shared_ptr<LocalSchedule> runner_;
    // The operator's chimes at the active timer's wrap-up and zero.
    ChimeSchedule chime_{ChimeSettings{}};
    KeyedRowsModel* cards_;
};

}  // namespace pacelark
