#include "features/schedule_editor/schedule_editor_view_model.h"

#include "features/core/app_scope.h"
#include "features/schedule_editor/duration_mask.h"
#include "features/schedule_editor/duration_reading.h"
#include "features/schedule_editor/timer_options_form.h"
#include "utils/duration_formatter.h"

#include <any>
#include <stdexcept>

namespace pacelark {
namespace {

constexpr auto kNewTimerDuration = std::chrono::seconds(60);

// The schedule that the navigation handed over, if any.
MSchedulePtr initialScheduleOf(const std::any& extra)
{
    if (const auto* schedule = std::any_cast<MSchedulePtr>(&extra))
        return *schedule;
    if (const auto* schedule = std::any_cast<std::shared_ptr<MSchedule>>(&extra))
        return *schedule;
    return nullptr;
}

}  // namespace

ScheduleEditorViewModel::ScheduleEditorViewModel(QObject* parent)
    : ViewModel(parent), rows_(new KeyedRowsModel({"durationText", "nameText", "optionsSummary"}, this))
{
}

void ScheduleEditorViewModel::setSourceId(const QString& id)
{
    setInput(sourceId_, id.toStdString(), &ScheduleEditorViewModel::inputsChanged);
}

void ScheduleEditorViewModel::setScheduleId(const QString& id)
{
    setInput(scheduleId_, id.toStdString(), &ScheduleEditorViewModel::inputsChanged);
}

void ScheduleEditorViewModel::setRouteKey(int key)
{
    if (key == routeKey_)
        return;
    routeKey_ = key;
    initial_ = AppScope::isReady() ? initialScheduleOf(AppScope::navigation().extraOf(key)) : nullptr;
    inputChanged(&ScheduleEditorViewModel::inputsChanged);
}

QString ScheduleEditorViewModel::maskDuration(const QString& text)
{
    return pacelark::maskDuration(text);
}

QString ScheduleEditorViewModel::durationFeedback(const QString& text)
{
    const DurationReading reading = readDuration(text);
    if (reading.zero)
        return tr("%1 \u2014 a timer of zero is done as soon as it starts").arg(reading.stored);
    if (reading.differs)
        return tr("Stores %1").arg(reading.stored);
    return QString();
}

bool ScheduleEditorViewModel::durationIsZero(const QString& text)
{
    return readDuration(text).zero;
}

int ScheduleEditorViewModel::maskedCursorPosition(const QString& text, int cursor)
{
    return pacelark::maskedCursorPosition(text, cursor);
}

QString ScheduleEditorViewModel::maskTimeOfDay(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit() && digits.size() < 4)
            digits += c;
    }
    return digits.size() > 2 ? digits.left(2) + ":" + digits.mid(2) : digits;
}

void ScheduleEditorViewModel::build(state::Ref ref)
{
    const EditorKey key{sourceId_, scheduleId_, initial_};
    const auto provider = scheduleEditorProvider(key);
    const MSchedulePtr schedule = ref.watch(provider);
    editor_ = ref.readNotifier(provider);
    const bool unsaved = ref.watch(editorSavingProvider(key)) == EditorSaving::waiting;
    if (unsaved != unsaved_) {
        unsaved_ = unsaved;
        emit unsavedChanged();
    }
    // A build for the saving state alone leaves the fields as they are.
    if (schedule == shown_)
        return;
    shown_ = schedule;
    scheduleName_ = QString::fromStdString(schedule->name());

    const std::vector<QString> keys = keys_.keysFor(*schedule);
    std::vector<KeyedRowsModel::Row> rows;
    for (size_t i = 0; i < keys.size(); ++i) {
        const MTimerProfile& timer = *schedule->timers()[i];
        const QString& key = keys[i];
        if (!durationTexts_.contains(key))
            durationTexts_.insert(key, QString::fromStdString(DurationFormatter::formatHHMMSS(timer.duration())));
        if (!nameTexts_.contains(key))
            nameTexts_.insert(key, QString::fromStdString(timer.name().value_or(std::string())));
        rows.push_back({key,
                        {{"durationText", durationTexts_.value(key)},
                         {"nameText", nameTexts_.value(key)},
                         {"optionsSummary", QString::fromStdString(optionsSummary(timer.options()))}}});
    }
    rows_->setRows(std::move(rows));
    emit rebuilt();
}

MSchedulePtr ScheduleEditorViewModel::current() const
{
    return editor_ && editor_->isMounted() ? editor_->state() : nullptr;
}

int ScheduleEditorViewModel::positionNow(const QString& rowKey) const
{
    const MSchedulePtr schedule = current();
    return schedule ? keys_.positionOf(*schedule, rowKey) : -1;
}

void ScheduleEditorViewModel::setScheduleName(const QString& name)
{
    if (current())
        editor_->setName(name.toStdString());
}

void ScheduleEditorViewModel::keepDurationText(const QString& rowKey, const QString& text)
{
    durationTexts_.insert(rowKey, text);
}

void ScheduleEditorViewModel::keepNameText(const QString& rowKey, const QString& text)
{
    nameTexts_.insert(rowKey, text);
}

void ScheduleEditorViewModel::commitDuration(const QString& rowKey, const QString& text)
{
    const int position = positionNow(rowKey);
    if (position < 0)
        return;
    try {
        editor_->setTimerDuration(position, DurationFormatter::fromHHMMSS(text.toStdString()));
    } catch (const std::exception&) {
        // A text the input rules would not let through (a pasted negative one): left as it is.
    }
}

void ScheduleEditorViewModel::commitName(const QString& rowKey, const QString& text)
{
    const int position = positionNow(rowKey);
    if (position >= 0)
        editor_->setTimerName(position, text.toStdString());
}

void ScheduleEditorViewModel::addTimer()
{
    if (!current())
        return;
    editor_->add(std::make_shared<const MTimerProfile>(kNewTimerDuration));
    keys_.added();
}

void ScheduleEditorViewModel::removeTimer(const QString& rowKey)
{
    const int position = positionNow(rowKey);
    if (position < 0)
        return;
    const MSchedulePtr before = current();
    editor_->remove(position);
    keys_.removed(*before, position);
}

bool ScheduleEditorViewModel::moveTimer(int oldIndex, int gap)
{
    const MSchedulePtr before = current();
    if (!before)
        return false;
    try {
        editor_->reorder(oldIndex, gap);
    } catch (const std::out_of_range&) {
        return false;
    }
    keys_.moved(*before, oldIndex, gap);
    return true;
}

QVariantMap ScheduleEditorViewModel::timerOptions(const QString& rowKey) const
{
    const int position = positionNow(rowKey);
    if (position < 0)
        return {};
    const TimerOptionsTexts texts = optionsTexts(current()->timers()[static_cast<size_t>(position)]->options());
    return {{"warning", QString::fromStdString(texts.warning)},
            {"final", QString::fromStdString(texts.final)},
            {"hardOut", QString::fromStdString(texts.hardOut)},
            {"fixedStart", QString::fromStdString(texts.fixedStart)},
            {"atZero", static_cast<int>(texts.atZero)},
            {"kind", static_cast<int>(texts.kind)},
            {"countUpLimit", texts.countUpLimit},
            {"target", QString::fromStdString(texts.target)}};
}

QString ScheduleEditorViewModel::saveTimerOptions(const QString& rowKey, const QString& warning, const QString& final,
                                                  const QString& hardOut, int atZero, const QString& fixedStart,
                                                  int kind, bool limit, const QString& target)
{
    const int position = positionNow(rowKey);
    if (position < 0)
        return "This timer is gone.";
    const MTimerProfile& timer = *current()->timers()[static_cast<size_t>(position)];
    const AtZero action = atZero == 1 ? AtZero::hold : atZero == 2 ? AtZero::next : AtZero::overtime;
    const std::string start = fixedStart.isNull() ? optionsTexts(timer.options()).fixedStart : fixedStart.toStdString();
    const TimerKind type = kind == 1 ? TimerKind::countUp : kind == 2 ? TimerKind::timeOfDay : TimerKind::countdown;
    const TimerOptionsTexts texts{warning.toStdString(), final.toStdString(), hardOut.toStdString(), action, start, type,
                                  limit, target.toStdString()};
    const auto read = readOptionsTexts(texts, timer.duration());
    if (const auto* problem = std::get_if<std::string>(&read))
        return QString::fromStdString(*problem);
    editor_->setTimerOptions(position, std::get<TimerOptions>(read));
    return {};
}

}  // namespace pacelark
