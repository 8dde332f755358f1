/*
 * Keeps the current value of one schedule and writes it to a file the user picks, in the format
 * that the file's ending names. build stores the watched schedule, suggestedName offers its name
 * for the file, and exportTo writes it and reports the outcome through both message and the
 * finished signal.
 */
#include "features/schedule_sheets/schedule_export_view_model.h"

#include "engine/schedule_sheet/schedule_files.h"
#include "services/providers/schedule_service.h"
#include "utils/durable_file.h"

namespace pacelark {

void ScheduleExportViewModel::build(state::Ref ref)
{
    const auto value = ref.watch(firestoreScheduleProvider(ScheduleKey{sourceId_.toStdString(), scheduleId_.toStdString(), nullptr}));
    // Stays null while the provider has no value; ready is then false and exportTo returns without
    // a message or signal.
    schedule_ = value.valueOrNull() ? *value.valueOrNull() : nullptr;
    emit changed();
}

QString ScheduleExportViewModel::suggestedName() const
{
    return schedule_ && !schedule_->name().empty() ? QString::fromStdString(schedule_->name()) : tr("Schedule");
}

void ScheduleExportViewModel::exportTo(const QUrl& file)
{
    if (!schedule_)
        return;
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    bool written = false;
    if (path.endsWith(".xlsx", Qt::CaseInsensitive)) {
        written = schedule_sheet::exportWorkbook(path.toStdString(), *schedule_) == spreadsheet::WriteFailure::none;
    } else {
        const bool json = path.endsWith(".json", Qt::CaseInsensitive);
        try {
            // A failed replacement arrives as an exception, while exportWorkbook returns its
            // failure; both leave written false.
            replaceFileDurably(path.toStdString(),
                               json ? schedule_sheet::exportJson(*schedule_) : schedule_sheet::exportCsv(*schedule_));
            written = true;
        } catch (const std::exception&) {
        }
    }
    message_ = written ? tr("Schedule exported.") : tr("The schedule could not be saved there.");
    emit changed();
    emit finished(message_);
}

}  // namespace pacelark
