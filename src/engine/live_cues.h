#pragma once

#include "models/cues_model.h"
#include "models/timer_options.h"
#include "services/providers/controller_service.h"
#include "services/preferences/preferences_provider.h"
#include "state/state.h"

#include <memory>
#include <optional>
#include <string>

namespace pacelark {

// The cues this device's controller shows its displays: the message to the speaker, flash,
// blackout and the titles of the active timer and the next. Views of the own controller in this
// process follow this state at once; other devices read the cue document, written on every
// change. The cues last published are kept in the preferences, so that they survive a restart
// as the document does. Lives for the run.
class LiveCues : public state::Notifier<MCuesPtr> {
public:
    MCuesPtr build() override;

    void showMessage(const std::string& text, bool flash);
    // A message as the operator typed it: shown without the spaces around it, or hidden when
    // nothing else is left.
    void showTypedMessage(const std::string& text, bool flash);
    void hideMessage();
    // Raises the flash count by one: every display that follows flashes once.
    void flash();
    void setBlackout(bool on);
    void toggleBlackout() { setBlackout(!state()->content().blackout); }
    // The layout the displays open with, by name (nothing: their own default).
    void setDisplayLayout(std::optional<std::string> layout);

    // The cues with the given titles, the active entry's phase thresholds and the plan's fixed
    // points (none without a plan), made current and
    // stored but not published: for the runner, which publishes them together with the timer
    // they describe. Null when the cues already say that.
    MCuesPtr adoptEntry(std::optional<std::string> title, std::optional<std::string> nextTitle,
                        const PhaseThresholds& thresholds,
                        std::optional<PlanPoints> plan = std::nullopt, const TimerKindOption& kind = {});

    // The cues saying that the schedule of the published timer was deleted, made current and
    // stored but not published (the caller publishes them, with the timer when that changes
    // too). Null when the cues already say that. The next entry adopted clears it.
    MCuesPtr adoptDeletedSchedule();

private:
    // Makes `content` current, stores it and, when `publish`, writes it to the cue document.
    MCuesPtr change(MCues::Content content, bool publish);

    std::shared_ptr<TimerController> controller_;
    std::shared_ptr<Preferences> publishedText_;
};

extern const std::shared_ptr<const state::NotifierProvider<LiveCues>> liveCuesProvider;

}  // namespace pacelark
