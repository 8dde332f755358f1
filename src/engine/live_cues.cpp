#include "engine/live_cues.h"
#include "models/text_length.h"

#include "models/json_text.h"
#include "services/preferences/preference_keys.h"

#include <QString>

namespace pacelark {

const std::shared_ptr<const state::NotifierProvider<LiveCues>> liveCuesProvider =
    state::NotifierProvider<LiveCues>::create(
        "liveCuesProvider", [] { return std::make_shared<LiveCues>(); }, state::Lifetime::KeepAlive);

MCuesPtr LiveCues::build()
{
    controller_ = ref().watchNotifier(defaultTimerControllerProvider());
    publishedText_ = ref().readNotifier(preferencesProvider(preference_keys::publishedCues));
    if (const auto text = publishedText_->state()) {
        try {
            return MCues::fromMap(parseMapText(*text));
        } catch (const std::exception&) {
            // Not cues: start from none, as a device that never sent any.
        }
    }
    return std::make_shared<const MCues>();
}

void LiveCues::showMessage(const std::string& text, bool flash)
{
    MCues::Content content = state()->content();
    content.message = std::string(cutToCodePoints(text, MCues::kMaxMessageLength));
    content.messageShown = !content.message.empty();
    content.messageFlash = content.messageShown && flash;
    change(std::move(content), true);
}

void LiveCues::showTypedMessage(const std::string& text, bool flash)
{
    const std::string trimmed = QString::fromStdString(text).trimmed().toStdString();
    if (trimmed.empty())
        hideMessage();
    else
        showMessage(trimmed, flash);
}

void LiveCues::hideMessage()
{
    MCues::Content content = state()->content();
    content.message.clear();
    content.messageShown = false;
    content.messageFlash = false;
    change(std::move(content), true);
}

void LiveCues::flash()
{
    MCues::Content content = state()->content();
    ++content.flashCount;
    change(std::move(content), true);
}

void LiveCues::setBlackout(bool on)
{
    MCues::Content content = state()->content();
    content.blackout = on;
    change(std::move(content), true);
}

void LiveCues::setDisplayLayout(std::optional<std::string> layout)
{
    MCues::Content content = state()->content();
    if (layout && codePointCount(*layout) > MCues::kMaxLayoutNameLength)
        return;
    content.displayLayout = std::move(layout);
    change(std::move(content), true);
}

MCuesPtr LiveCues::adoptEntry(std::optional<std::string> title, std::optional<std::string> nextTitle,
                              const PhaseThresholds& thresholds, std::optional<PlanPoints> plan,
                              const TimerKindOption& kind)
{
    MCues::Content content = state()->content();
    content.plan = std::move(plan);
    content.timerKind.reset();
    content.countUpLimit = false;
    content.targetTime.reset();
    if (kind.type == TimerKind::countUp) {
        content.timerKind = "count_up";
        content.countUpLimit = kind.limit;
    } else if (kind.type == TimerKind::timeOfDay && kind.target) {
        content.timerKind = "time_of_day";
        content.targetTime = kind.target->text();
    }
    content.warningThreshold = thresholds.warning;
    content.finalThreshold = thresholds.final;
    content.title = title ? std::optional(std::string(cutToCodePoints(*title, MCues::kMaxTitleLength))) : std::nullopt;
    content.nextTitle = nextTitle ? std::optional(std::string(cutToCodePoints(*nextTitle, MCues::kMaxTitleLength))) : std::nullopt;
    content.scheduleDeleted = false;
    return change(std::move(content), false);
}

MCuesPtr LiveCues::adoptDeletedSchedule()
{
    MCues::Content content = state()->content();
    content.scheduleDeleted = true;
    return change(std::move(content), false);
}

MCuesPtr LiveCues::change(MCues::Content content, bool publish)
{
    const MCuesPtr current = state();
    if (content == current->content())
        return nullptr;
    MCuesPtr next = current->withContent(std::move(content));
    setState(next);
    // Kept before the write starts, as the runner keeps its record: a lost store only costs the
    // repair of a lost cue write at the next start.
    storeLater(publishedText_, toJsonText(next->toMap()));
    if (publish && controller_)
        controller_->publish(nullptr, next);
    return next;
}

}  // namespace pacelark
