#pragma once

#include "engine/run_log/run_recorder.h"
#include "features/core/keyed_rows_model.h"
#include "features/core/view_model.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// The report of a schedule's runs: each run with its total over/under, and for the chosen run
// each timer's planned and actual time, over/under and a bar, and the export of that run as CSV
// or .xlsx for the organisers.
class ScheduleReportViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sourceId READ sourceId WRITE setSourceId NOTIFY idsChanged)
    Q_PROPERTY(QString scheduleId READ scheduleId WRITE setScheduleId NOTIFY idsChanged)
    Q_PROPERTY(pacelark::KeyedRowsModel* runs READ runs CONSTANT)
    Q_PROPERTY(int runIndex READ runIndex WRITE setRunIndex NOTIFY changed)
    Q_PROPERTY(pacelark::KeyedRowsModel* timers READ timers CONSTANT)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(bool hasRuns READ hasRuns NOTIFY changed)
    Q_PROPERTY(QString boundText READ boundText CONSTANT)
    Q_PROPERTY(QString exportMessage READ exportMessage NOTIFY changed)

public:
    explicit ScheduleReportViewModel(QObject* parent = nullptr);

    QString sourceId() const { return sourceId_; }
    void setSourceId(const QString& id);
    QString scheduleId() const { return scheduleId_; }
    void setScheduleId(const QString& id);
    KeyedRowsModel* runs() const { return runs_; }
    int runIndex() const { return runIndex_; }
    void setRunIndex(int index);
    KeyedRowsModel* timers() const { return timers_; }
    QString totalText() const { return totalText_; }
    bool hasRuns() const { return !runList_.empty(); }
    QString boundText() const;
    QString exportMessage() const { return exportMessage_; }

    // Reads the log again (the recorder adds to it as the schedule runs).
    Q_INVOKABLE void refresh();
    // Writes the chosen run to `file`: .xlsx by its name, CSV otherwise.
    Q_INVOKABLE void exportTo(const QUrl& file);

signals:
    void idsChanged();
    void changed();

protected:
    void build(state::Ref ref) override;

private:
    void publish();

    QString sourceId_;
    QString scheduleId_;
    std::shared_ptr<RunRecorder> recorder_;
    std::vector<ScheduleRun> runList_;  // newest first
    int runIndex_ = 0;
    KeyedRowsModel* runs_;
    KeyedRowsModel* timers_;
    QString totalText_;
    QString exportMessage_;
};

}  // namespace pacelark
