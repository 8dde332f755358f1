/*
 * Maps display layouts and phases to and from their names, and decides which of them applies to a
 * display.
 */
#include "features/timer_display/display_layout.h"

namespace pacelark {

std::string_view displayLayoutName(DisplayLayout layout)
{
    switch (layout) {
    case DisplayLayout::ring: return "ring";
    case DisplayLayout::digits: return "digits";
    case DisplayLayout::clock: return "clock";
    case DisplayLayout::agenda: return "agenda";
    case DisplayLayout::minimal: return "minimal";
    }
    // Reached only by a value outside the enumerators; it gets the same layout that
    // resolveDisplayLayout() falls back to.
    return "ring";
}

std::optional<DisplayLayout> displayLayoutFromName(std::string_view name)
{
    // Searches by way of displayLayoutName(), so the spelling is kept in one place. The match is
    // exact, including case, and a layout absent from kDisplayLayouts is not found.
    for (DisplayLayout layout : kDisplayLayouts) {
        if (displayLayoutName(layout) == name)
            return layout;
    }
    return std::nullopt;
}

DisplayLayout resolveDisplayLayout(const std::optional<std::string>& chosen,
                                   const std::optional<std::string>& controllerDefault)
{
    // An unknown name counts as no choice: chosen "rings" with the controller default "clock"
    // gives clock.
    if (const auto layout = chosen ? displayLayoutFromName(*chosen) : std::nullopt)
        return *layout;
    if (const auto layout = controllerDefault ? displayLayoutFromName(*controllerDefault) : std::nullopt)
        return *layout;
    return DisplayLayout::ring;
}

bool phaseWordsByDefault(DisplayLayout layout)
{
    return layout == DisplayLayout::digits || layout == DisplayLayout::minimal;
}

DisplayPhase displayPhaseAt(const MTimerController& record, Instant now)
{
    // Tested first, so a paused timer shows as paused even when its look would be overtime.
    if (record.isPaused())
        return DisplayPhase::paused;
    switch (record.lookAt(now)) {
    case Look::standard: return DisplayPhase::standard;
    case Look::warning: return DisplayPhase::warning;
    case Look::final: return DisplayPhase::final;
    case Look::overtime: return DisplayPhase::overtime;
    }
    return DisplayPhase::standard;
}

std::string_view displayPhaseName(DisplayPhase phase)
{
    switch (phase) {
    case DisplayPhase::standard: return "standard";
    case DisplayPhase::warning: return "warning";
    case DisplayPhase::final: return "final";
    case DisplayPhase::overtime: return "overtime";
    case DisplayPhase::paused: return "paused";
    }
    return "standard";
}

}  // namespace pacelark
