#pragma once

#include "features/schedule_editor/schedule_editor_view_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// The plan part of the schedule editor: the planned start's date and time fields and the
// offset mode, taken into the schedule through the page's editor.
class SchedulePlanViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pacelark::ScheduleEditorViewModel* editor READ editor WRITE setEditor NOTIFY editorChanged)
    // The stored plan, as the fields show it.
    Q_PROPERTY(QString dateText READ dateText NOTIFY planChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY planChanged)
    Q_PROPERTY(bool relative READ relative NOTIFY planChanged)
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY planChanged)
public:
    using QObject::QObject;

    ScheduleEditorViewModel* editor() const { return editor_; }
    void setEditor(ScheduleEditorViewModel* editor);
    QString dateText() const { return dateText_; }
    QString timeText() const { return timeText_; }
    bool relative() const { return relative_; }
    bool hasPlan() const { return hasPlan_; }

    // Digits typed into a date, shown as YYYY-MM-DD.
    Q_INVOKABLE static QString maskDate(const QString& text);
    // Takes the fields into the schedule: an empty answer when taken, else why not. Both fields
    // empty take the plan away.
    Q_INVOKABLE QString savePlan(const QString& date, const QString& time, bool relative);

signals:
    void editorChanged();
    void planChanged();

private:
    void showStored();

    QPointer<ScheduleEditorViewModel> editor_;
    QMetaObject::Connection rebuilt_;
    QString dateText_;
    QString timeText_;
    bool relative_ = false;
    bool hasPlan_ = false;
};

}  // namespace pacelark
