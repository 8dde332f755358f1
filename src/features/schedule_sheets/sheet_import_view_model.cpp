/*
 * Reads a sheet from a file or from pasted text, shows how each line was understood, and stores
 * the result as a new schedule of this controller. openFile and readText keep the raw content in
 * bytes_, so chooseSheet can parse it again for another sheet. Each parse ends in show, which
 * publishes the preview or passes a failure on to fail. confirm works from the preview last shown,
 * stores it in a detached task and, once that succeeds, opens the new schedule.
 */
#include "features/schedule_sheets/sheet_import_view_model.h"

#include "features/core/app_scope.h"
#include "features/core/locations.h"
#include "features/schedule_sheets/sheet_texts.h"
#include "services/providers/default_database.h"
#include "services/providers/id_service.h"
#include "services/providers/model_ref.h"
#include "services/spreadsheet/xlsx_reader.h"
#include "utils/detached_task.h"
#include "utils/duration_formatter.h"
#include "utils/random_id.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

namespace pacelark {
namespace {

// Seconds are cut off and hours do not wrap: 9 h 5 min 59 s is 545 whole minutes and gives
// "09:05", while 25 h gives "25:00".
QString timeOfDayText(Duration sinceMidnight)
{
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(sinceMidnight).count();
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
}

}  // namespace

SheetImportViewModel::SheetImportViewModel(QObject* parent)
    : ViewModel(parent), lines_(new KeyedRowsModel({"line", "title", "duration", "start", "problem", "ok"}, this))
{
}

void SheetImportViewModel::build(state::Ref ref)
{
    const auto id = ref.watch(controllerIdProvider);
    // Empty until the controller id has a value, which keeps canConfirm false.
    ownId_ = id.valueOrNull() ? *id.valueOrNull() : std::string();
    emit changed();
}

void SheetImportViewModel::setScheduleName(const QString& name)
{
    if (name == scheduleName_)
        return;
    scheduleName_ = name;
    emit changed();
}

bool SheetImportViewModel::canConfirm() const
{
    // saving_ keeps a second confirm from storing the schedule again while the first is under way,
    // and without ownId_ there is no controller to store it under.
    return preview_ && preview_->complete() && !ownId_.empty() && !saving_;
}

QString SheetImportViewModel::formsHelp() const
{
    return sheet_texts::formsHelp();
}

schedule_sheet::ImportOptions SheetImportViewModel::options() const
{
    schedule_sheet::ImportOptions options;
    // Set only after chooseSheet, because openFile and readText both clear sheet_.
    if (!sheet_.isEmpty())
        options.sheet = sheet_.toStdString();
    // The column names in the user's language, beside the English ones.
    using schedule_sheet::Column;
    for (const Column column : schedule_sheet::kPositionOrder)
        options.names.add(sheet_texts::column(column).toStdString(), column);
    return options;
}

void SheetImportViewModel::openFile(const QUrl& url)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    QFile file(path);
    // A missing file has size 0 here and is reported by the failed open below.
    if (file.size() > static_cast<qint64>(spreadsheet::kMaxFileBytes)) {
        // Not read at all: the reader would refuse it anyway.
        schedule_sheet::ImportPreview tooLarge;
        tooLarge.failure = schedule_sheet::ImportFailure{
            schedule_sheet::ImportFailure::Kind::unreadableSheet,
            {spreadsheet::SheetFailure::Kind::tooLarge, 0, 0, spreadsheet::kMaxFileBytes}};
        show(tooLarge);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        fail(tr("The file cannot be opened."));
        return;
    }
    // Asks for one byte more than the limit, so a file that grew after the size check arrives as
    // too large instead of being cut off unnoticed at the limit.
    const QByteArray content = file.read(static_cast<qint64>(spreadsheet::kMaxFileBytes) + 1);
    bytes_.assign(content.constData(), static_cast<std::size_t>(content.size()));
    // Must be cleared before options() is called below, or the sheet chosen in the previous file
    // would be looked for in this one.
    sheet_.clear();
    sheetNames_.clear();
    // If the names cannot be read, sheetNames_ stays empty and the import still goes on.
    if (spreadsheet::looksLikeZip(bytes_)) {
        const auto names = spreadsheet::workbookSheetNames(bytes_);
        if (const auto* list = std::get_if<std::vector<std::string>>(&names))
            for (const auto& name : *list)
                sheetNames_.push_back(QString::fromStdString(name));
    }
    // Drops only the last ending, so "day.one.xlsx" suggests "day.one". It is set before show,
    // which replaces it when the content is a schedule document with a name of its own.
    scheduleName_ = QFileInfo(path).completeBaseName();
    show(schedule_sheet::importBytes(bytes_, options()));
}

void SheetImportViewModel::readText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    bytes_.assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    sheet_.clear();
    sheetNames_.clear();
    // A name that is already there, typed or from an earlier import, is kept for pasted text.
    if (scheduleName_.isEmpty())
        scheduleName_ = tr("Imported schedule");
    show(schedule_sheet::importBytes(bytes_, options()));
}

void SheetImportViewModel::pasteClipboard()
{
    if (const QClipboard* clipboard = QGuiApplication::clipboard())
        readText(clipboard->text());
}

void SheetImportViewModel::chooseSheet(const QString& name)
{
    if (bytes_.empty() || name == sheet_)
        return;
    sheet_ = name;
    show(schedule_sheet::importBytes(bytes_, options()));
}

// Dropping preview_ makes canConfirm false, so an earlier import cannot be stored under a failure
// message. bytes_ and sheetNames_ are left alone, so another sheet of the same workbook can still
// be chosen.
void SheetImportViewModel::fail(const QString& text)
{
    preview_.reset();
    hasPreview_ = false;
    failureText_ = text;
    notice_.clear();
    problemCount_ = 0;
    lines_->setRows({});
    emit changed();
}

void SheetImportViewModel::show(const schedule_sheet::ImportPreview& preview)
{
    if (preview.failure) {
        fail(sheet_texts::failure(*preview.failure));
        return;
    }
    preview_ = preview;
    hasPreview_ = true;
    failureText_.clear();
    std::vector<KeyedRowsModel::Row> rows;
    problemCount_ = 0;
    // A schedule document brings its own name and finished timers, so its rows are numbered from 1
    // and are all ok.
    if (preview.document) {
        scheduleName_ = QString::fromStdString(preview.document->name());
        int index = 0;
        for (const auto& timer : preview.document->timers()) {
            ++index;
            rows.push_back({QString::number(index),
                            {{"line", index}, {"title", QString::fromStdString(timer->name().value_or(""))},
                             {"duration", QString::fromStdString(DurationFormatter::formatHHMMSS(timer->duration()))},
                             {"start", QString()}, {"problem", QString()}, {"ok", true}}});
        }
    }
    for (const auto& line : preview.lines) {
        // A line without a timer must carry a problem, since the else branch below dereferences it
        // unchecked.
        QVariantMap values{{"line", static_cast<int>(line.line)}, {"ok", line.timer != nullptr},
                           {"start", line.plannedStart ? timeOfDayText(*line.plannedStart) : QString()}};
        if (line.timer) {
            values["title"] = QString::fromStdString(line.timer->name().value_or(""));
            values["duration"] = QString::fromStdString(DurationFormatter::formatHHMMSS(line.timer->duration()));
            values["problem"] = QString();
        } else {
            ++problemCount_;
            values["title"] = QString();
            values["duration"] = QString();
            values["problem"] = sheet_texts::problem(*line.problem);
        }
        rows.push_back({QString::number(line.line), values});
    }
    lines_->setRows(std::move(rows));
    QStringList notices;
    if (!preview.document)
        notices << (preview.layout.fromHeader ? tr("Columns found by their headers.")
                                              : tr("No header row: columns read as Title, Duration, Start, End, "
                                                   "Warning, Final, Hard out, At zero."));
    if (preview.notesDropped)
        notices << tr("Notes are not kept: schedules have no place for them.");
    if (!preview.layout.unknownHeaders.empty())
        notices << tr("Columns left out for their unknown header: %1.")
                       .arg(static_cast<int>(preview.layout.unknownHeaders.size()));
    if (problemCount_ > 0)
        notices << tr("Lines that cannot be read: %1. Correct the sheet and open it again.").arg(problemCount_);
    notice_ = notices.join(' ');
    emit changed();
}

void SheetImportViewModel::confirm()
{
    if (!canConfirm())
        return;
    const std::string name = scheduleName_.trimmed().isEmpty() ? tr("Imported schedule").toStdString()
                                                                : scheduleName_.trimmed().toStdString();
    // The name in the field wins over the one inside a document, which copyWith replaces.
    MSchedulePtr schedule = preview_->schedule(name);
    if (preview_->document)
        schedule = schedule->copyWith(name);
    // Long enough that no schedule of this controller has it already.
    const std::string id = generateId(1'000'000);
    // Checked before saving_ is set, because returning after that would leave canConfirm false
    // with no task to reset it.
    const auto path = schedulePath(ownId_, id);
    if (!path)
        return;
    saving_ = true;
    emit changed();
    QPointer<SheetImportViewModel> self(this);
    // Everything is passed as a parameter and nothing is captured: the coroutine keeps its own
    // copies of its parameters, while captures would live in the lambda object, which is gone once
    // confirm returns.
    auto store = [](QPointer<SheetImportViewModel> self, std::shared_ptr<db::DocumentDatabase> database,
                    db::DocumentPath path, MSchedulePtr schedule, std::string ownId, std::string id) -> QCoro::Task<void> {
        bool stored = false;
        // Any exception just leaves stored false, so the code below resets saving_ after a failure
        // as well as after a success.
        try {
            const ModelDoc<MSchedule> doc(path, database);
            co_await doc.set(std::move(schedule));
            stored = true;
        } catch (...) {
        }
        // The page may have been closed during the wait. The QPointer is null then, and only the
        // reporting and the navigation are skipped; the write has already run.
        if (!self)
            co_return;
        self->saving_ = false;
        // preview_ is still held after a failure, so confirm can be called again without reopening
        // the sheet.
        if (!stored) {
            self->failureText_ = tr("The schedule could not be stored. Try again.");
            emit self->changed();
            co_return;
        }
        emit self->changed();
        emit self->imported();
        // Uses the coroutine's own ownId and id, not members of self, which a handler of imported
        // may have destroyed by now.
        AppScope::navigation().go(locations::schedule(ownId, id));
    };
    runDetached(store(self, defaultDatabase(container()), *path, std::move(schedule), ownId_, id));
}

}  // namespace pacelark
