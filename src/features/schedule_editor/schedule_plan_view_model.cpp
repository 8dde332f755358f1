/*
 * Shows the planned start and offset mode of the schedule that the editor view model last built,
 * and writes changes back through that model's editor. Each rebuilt signal reads the stored plan
 * again, so the fields follow the schedule and not the other way round until savePlan is called.
 */
#include "features/schedule_editor/schedule_plan_view_model.h"

#include "features/schedule_editor/plan_form.h"

namespace pacelark {

void SchedulePlanViewModel::setEditor(ScheduleEditorViewModel* editor)
{
    if (editor_ == editor)
        return;
    // Drops the link to the former editor, whose rebuilds would otherwise still refresh these
    // fields.
    QObject::disconnect(rebuilt_);
    editor_ = editor;
    if (editor_)
        rebuilt_ = connect(editor_, &ScheduleEditorViewModel::rebuilt, this, &SchedulePlanViewModel::showStored);
    emit editorChanged();
    // The new editor may have been built already, so its plan is read now without waiting for the
    // next signal.
    showStored();
}

void SchedulePlanViewModel::showStored()
{
    const MSchedulePtr schedule = editor_ ? editor_->shownSchedule() : nullptr;
    const PlannedStartTexts texts = plannedStartTexts(schedule ? schedule->plannedStart() : std::nullopt);
    dateText_ = QString::fromStdString(texts.date);
    timeText_ = QString::fromStdString(texts.time);
    relative_ = schedule && schedule->offsetMode() == OffsetMode::relative;
    hasPlan_ = schedule && schedule->plannedStart();
    emit planChanged();
}

// Keeps up to eight digits and adds each dash with the digit after it: "20240" becomes "2024-0",
// "2024031" becomes "2024-03-1".
QString SchedulePlanViewModel::maskDate(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit() && digits.size() < 8)
            digits += c;
    }
    if (digits.size() > 6)
        return digits.left(4) + "-" + digits.mid(4, 2) + "-" + digits.mid(6);
    if (digits.size() > 4)
        return digits.left(4) + "-" + digits.mid(4);
    return digits;
}

QString SchedulePlanViewModel::savePlan(const QString& date, const QString& time, bool relative)
{
    if (!editor_ || !editor_->editor())
        return tr("The schedule is not open.");
    const auto read = readPlannedStart({date.toStdString(), time.toStdString()}, clock::now());
    if (const auto* problem = std::get_if<PlannedStartProblem>(&read)) {
        switch (*problem) {
        case PlannedStartProblem::time:
            return tr("The planned start is not a time of day: type it as HH:MM, from 00:00 to 23:59.");
        case PlannedStartProblem::date:
            return tr("The planned date is not a date: type it as YYYY-MM-DD, or leave it empty for today.");
        case PlannedStartProblem::calendar:
            return tr("The planned date is not a day of the calendar.");
        }
    }
    // Each problem has returned above, so the first alternative is the one held here.
    editor_->editor()->setPlan(std::get<0>(read), relative ? OffsetMode::relative : OffsetMode::clock);
    return {};
}

}  // namespace pacelark
