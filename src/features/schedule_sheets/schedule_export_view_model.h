#pragma once

#include "features/core/view_model.h"
#include "models/schedule_model.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// Exports a schedule as CSV, as an Excel workbook or as its document (JSON), chosen by the
// file's name; each imports again unchanged.
class ScheduleExportViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sourceId READ sourceId WRITE setSourceId NOTIFY idsChanged)
    Q_PROPERTY(QString scheduleId READ scheduleId WRITE setScheduleId NOTIFY idsChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(QString suggestedName READ suggestedName NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    explicit ScheduleExportViewModel(QObject* parent = nullptr) : ViewModel(parent) {}

    QString sourceId() const { return sourceId_; }
    void setSourceId(const QString& id) { setInput(sourceId_, id, &ScheduleExportViewModel::idsChanged); }
    QString scheduleId() const { return scheduleId_; }
    void setScheduleId(const QString& id) { setInput(scheduleId_, id, &ScheduleExportViewModel::idsChanged); }
    bool ready() const { return schedule_ != nullptr; }
    QString suggestedName() const;
    QString message() const { return message_; }

    // .xlsx: a workbook; .json: the schedule document; anything else: CSV.
    Q_INVOKABLE void exportTo(const QUrl& file);

signals:
    void idsChanged();
    void changed();
    // After each export: what became of it, to show.
    void finished(const QString& message);

protected:
    void build(state::Ref ref) override;

private:
    QString sourceId_;
    QString scheduleId_;
    MSchedulePtr schedule_;
    QString message_;
};

}  // namespace pacelark
