/*
 * Turns the run log into two row models: one row for each run of the chosen schedule, and one for
 * each timer of the run at runIndex_. build fetches the recorder, refresh copies the matching runs
 * out of its log, and publish rebuilds both models and the total text from those copies.
 * setRunIndex only publishes again, so runs logged in the meantime appear after the next refresh.
 * exportTo writes the selected run as a table.
 */
#include "features/schedule_sheets/schedule_report_view_model.h"

#include "engine/run_log/run_report.h"
#include "services/spreadsheet/sheet_writers.h"
#include "utils/durable_file.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>

namespace pacelark {
namespace {

QString spanText(Duration span, bool plusSign = false)
{
    return QString::fromStdString(signedClockText(span, plusSign));
}

}  // namespace

ScheduleReportViewModel::ScheduleReportViewModel(QObject* parent)
    : ViewModel(parent),
      runs_(new KeyedRowsModel({"title", "total", "over"}, this)),
      timers_(new KeyedRowsModel({"title", "planned", "ran", "overUnder", "over", "bar", "details"}, this))
{
}

void ScheduleReportViewModel::setSourceId(const QString& id)
{
    setInput(sourceId_, id, &ScheduleReportViewModel::idsChanged);
}

void ScheduleReportViewModel::setScheduleId(const QString& id)
{
    setInput(scheduleId_, id, &ScheduleReportViewModel::idsChanged);
}

QString ScheduleReportViewModel::boundText() const
{
    // The limit is divided into MB of 1024 * 1024 bytes and printed without decimals, so 2.6 MB
    // would read as 3.
    return tr("This device keeps the last %1 MB of runs; older runs are dropped.")
        .arg(static_cast<double>(kRunLogBytes) / (1024 * 1024), 0, 'f', 0);
}

void ScheduleReportViewModel::build(state::Ref ref)
{
    // Taken with read, not watch: the rows follow the log only when refresh is called.
    recorder_ = ref.read(runRecorderProvider);
    refresh();
}

void ScheduleReportViewModel::refresh()
{
    if (!recorder_)
        return;
    runList_.clear();
    const auto& log = recorder_->log();
    // Walking from the back puts the run added last at index 0. The runs are copied, so what is
    // listed stays as it is while the recorder goes on writing.
    for (auto it = log.runs.rbegin(); it != log.runs.rend(); ++it)
        if (it->sourceId == sourceId_.toStdString() && it->scheduleId == scheduleId_.toStdString())
            runList_.push_back(*it);
    // With 3 runs an old index of 5 becomes 2. With none, the inner max turns -1 into 0, since
    // clamp needs its upper bound not to be below the lower one.
    runIndex_ = std::clamp(runIndex_, 0, std::max(0, static_cast<int>(runList_.size()) - 1));
    publish();
}

void ScheduleReportViewModel::setRunIndex(int index)
{
    // publish and exportTo index runList_ with runIndex_ without a range check, so an index
    // outside the list must be turned away here.
    if (index == runIndex_ || index < 0 || index >= static_cast<int>(runList_.size()))
        return;
    runIndex_ = index;
    publish();
}

void ScheduleReportViewModel::publish()
{
    // One instant serves the whole pass, so a timer that is still running counts the same time in
    // its row, in the bar scale and in the total.
    const Instant now = clock::now();
    std::vector<KeyedRowsModel::Row> runRows;
    for (const auto& run : runList_) {
        const auto began = QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(run.began.time_since_epoch()).count());
        const Duration total = run.overUnder(now);
        runRows.push_back({QString::number(began.toMSecsSinceEpoch()),
                           {{"title", QLocale().toString(began, QLocale::ShortFormat)},
                            {"total", spanText(total, true)},
                            {"over", total > Duration::zero()}}});
    }
    runs_->setRows(std::move(runRows));

    std::vector<KeyedRowsModel::Row> timerRows;
    totalText_.clear();
    if (!runList_.empty()) {
        const ScheduleRun& run = runList_[static_cast<std::size_t>(runIndex_)];
        // Starts at one tick instead of zero, so the bar division below is defined even when each
        // timer ran exactly to plan. Bars are shares of the largest deviation: with +30 s and -60
        // s they are 0.5 and 1.0, and only the first row has "over" set.
        Duration longest{1};
        for (const auto& t : run.timers)
            longest = std::max(longest, std::chrono::abs(t.overUnder(now)));
        int n = 0;
        for (const auto& t : run.timers) {
            const Duration overUnder = t.overUnder(now);
            QStringList details;
            if (t.pauses > 0)
                details << tr("pauses: %1 (%2)").arg(t.pauses).arg(spanText(t.paused));
            if (t.nudges > 0)
                details << tr("nudged %1").arg(spanText(t.nudged, true));
            if (t.runningSince)
                details << tr("running");
            // A timer without a title is named by its position counted from 1, so index 0 shows as
            // "Timer 1".
            timerRows.push_back({QString::number(n++),
                                 {{"title", t.title ? QString::fromStdString(*t.title) : tr("Timer %1").arg(t.index + 1)},
                                  {"planned", spanText(t.planned)},
                                  {"ran", spanText(t.ranUntil(now))},
                                  {"overUnder", spanText(overUnder, true)},
                                  {"over", overUnder > Duration::zero()},
                                  {"bar", static_cast<double>(std::chrono::abs(overUnder).count()) / static_cast<double>(longest.count())},
                                  {"details", details.join(", ")}}});
        }
        const Duration total = run.overUnder(now);
        // The wording carries the sign, so a negative total is negated first: -90 s is shown as 90
        // s under plan.
        totalText_ = total > Duration::zero() ? tr("In total %1 over plan").arg(spanText(total))
                   : total < Duration::zero() ? tr("In total %1 under plan").arg(spanText(-total))
                                              : tr("In total on plan");
    }
    timers_->setRows(std::move(timerRows));
    emit changed();
}

void ScheduleReportViewModel::exportTo(const QUrl& file)
{
    // runIndex_ is 0 for an empty list too, where it points at no run.
    if (runList_.empty())
        return;
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    const bool workbook = path.endsWith(".xlsx", Qt::CaseInsensitive);
    const std::array<std::string, 9> headers{
        tr("Timer").toStdString(),   tr("Planned").toStdString(), tr("Started").toStdString(),
        tr("Stopped").toStdString(), tr("Ran").toStdString(),     tr("Pauses").toStdString(),
        tr("Paused").toStdString(),  tr("Nudged").toStdString(),  tr("Over/under").toStdString()};
    // Measured at the moment of export, so the figures of a run still going can be later than
    // those last published.
    const auto table = reportTable(runList_[static_cast<std::size_t>(runIndex_)], clock::now(), headers,
                                   tr("Total").toStdString(), workbook);
    bool written = false;
    if (workbook) {
        written = spreadsheet::writeWorkbook(path.toStdString(), table, tr("Report").toStdString())
            == spreadsheet::WriteFailure::none;
    } else {
        try {
            replaceFileDurably(path.toStdString(), spreadsheet::writeDelimited(table));
            written = true;
        } catch (const std::exception&) {
        }
    }
    exportMessage_ = written ? tr("Report saved.") : tr("The report could not be saved there.");
    emit changed();
}

}  // namespace pacelark
