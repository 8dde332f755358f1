#pragma once

#include "engine/schedule_editor.h"
#include "features/core/view_model.h"
#include "features/schedule_editor/timer_row_keys.h"
#include "features/core/keyed_rows_model.h"

#include <QHash>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>

namespace pacelark {

// The schedule editor page: the schedule's name and its timer rows, and the changes the page
// hands to the schedule editor. It keeps, per row key, the texts of the row's fields for the
// page's life: made from the timer when the key first shows up, then only what the user
// types. Commits go to the position that the row's timer has when they are made.
class ScheduleEditorViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sourceId READ sourceId WRITE setSourceId NOTIFY inputsChanged)
    Q_PROPERTY(QString scheduleId READ scheduleId WRITE setScheduleId NOTIFY inputsChanged)
    // The route whose extra value is the schedule shown until the stored one is read.
    Q_PROPERTY(int routeKey READ routeKey WRITE setRouteKey NOTIFY inputsChanged)
    Q_PROPERTY(QString scheduleName READ scheduleName NOTIFY rebuilt)
    // The stored schedule cannot be read yet: changes are kept, and saved once it can.
    Q_PROPERTY(bool unsaved READ unsaved NOTIFY unsavedChanged)
    // Roles: durationText, nameText (and rowKey).
    Q_PROPERTY(pacelark::KeyedRowsModel* rows READ rows CONSTANT)
public:
    explicit ScheduleEditorViewModel(QObject* parent = nullptr);

    QString sourceId() const { return QString::fromStdString(sourceId_); }
    void setSourceId(const QString& id);
    QString scheduleId() const { return QString::fromStdString(scheduleId_); }
    void setScheduleId(const QString& id);
    int routeKey() const { return routeKey_; }
    void setRouteKey(int key);
    QString scheduleName() const { return scheduleName_; }
    bool unsaved() const { return unsaved_; }
    KeyedRowsModel* rows() const { return rows_; }
    // For the page's other parts (the plan): the schedule as last shown, and its editor.
    MSchedulePtr shownSchedule() const { return shown_; }
    const std::shared_ptr<ScheduleEditor>& editor() const { return editor_; }

    Q_INVOKABLE static QString maskDuration(const QString& text);
    Q_INVOKABLE static int maskedCursorPosition(const QString& text, int cursor);
    // Under a duration field while it is typed: the time it will store when that reads
    // differently ("Stores 1:40:39"), or that a zero timer is done at once; else empty.
    Q_INVOKABLE static QString durationFeedback(const QString& text);
    Q_INVOKABLE static bool durationIsZero(const QString& text);
    // Digits typed into a time of day, shown as HH:MM.
    Q_INVOKABLE static QString maskTimeOfDay(const QString& text);

    Q_INVOKABLE void setScheduleName(const QString& name);
    // Remember what the user typed into a row's field.
    Q_INVOKABLE void keepDurationText(const QString& rowKey, const QString& text);
    Q_INVOKABLE void keepNameText(const QString& rowKey, const QString& text);
    // Commit a field's text to the row's timer; nothing when the timer is gone.
    Q_INVOKABLE void commitDuration(const QString& rowKey, const QString& text);
    Q_INVOKABLE void commitName(const QString& rowKey, const QString& text);
    // A new timer of one minute with no name.
    Q_INVOKABLE void addTimer();
    Q_INVOKABLE void removeTimer(const QString& rowKey);
    // Moves the timer at `oldIndex` into the gap `gap` (0 before the first row, the row count
    // after the last), positions as of the latest build. False when nothing was moved.
    Q_INVOKABLE bool moveTimer(int oldIndex, int gap);

    // The row's options as its dialog shows them: "warning", "final", "hardOut", "fixedStart"
    // (texts) and "atZero" (0 overtime, 1 hold, 2 next). Empty when the timer is gone.
    Q_INVOKABLE QVariantMap timerOptions(const QString& rowKey) const;
    // Takes the dialog's texts for the row's timer: an empty answer when they were taken, else
    // why not, in words for the dialog. Without a fixed start given (a null text) the timer keeps
    // its own. `kind`: 0 countdown, 1 count up (with `limit`: its duration is a limit), 2 to the
    // time of day `target`.
    Q_INVOKABLE QString saveTimerOptions(const QString& rowKey, const QString& warning, const QString& final,
                                         const QString& hardOut, int atZero, const QString& fixedStart = QString(),
                                         int kind = 0, bool limit = false, const QString& target = {});

signals:
    void inputsChanged();
    // Emitted after every build: the name field shows the stored name again.
    void rebuilt();
    void unsavedChanged();

protected:
    void build(state::Ref ref) override;

private:
    // The position of the row's timer now, or -1.
    int positionNow(const QString& rowKey) const;
    MSchedulePtr current() const;

    std::string sourceId_;
    std::string scheduleId_;
    int routeKey_ = -1;
    MSchedulePtr initial_;
    std::shared_ptr<ScheduleEditor> editor_;
    MSchedulePtr shown_;
    QString scheduleName_;
    bool unsaved_ = false;
    TimerRowKeys keys_;
    QHash<QString, QString> durationTexts_;
    QHash<QString, QString> nameTexts_;
    KeyedRowsModel* rows_;
};

}  // namespace pacelark
