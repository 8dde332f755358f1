#pragma once

#include "models/controller_model.h"

#include <optional>
#include <string>
#include <string_view>

namespace pacelark {

// How a display arranges the same timer: the ring with the digits inside (the default), the
// digits as large as the screen allows, the time of day large, a backstage agenda, or digits
// alone on black.
enum class DisplayLayout { ring, digits, clock, agenda, minimal };

inline constexpr DisplayLayout kDisplayLayouts[] = {DisplayLayout::ring, DisplayLayout::digits, DisplayLayout::clock,
                                                    DisplayLayout::agenda, DisplayLayout::minimal};

// "ring", "digits", "clock", "agenda", "minimal": the stored and web form of a layout.
std::string_view displayLayoutName(DisplayLayout layout);
// The layout of that name; nothing for any other text (case matters, as in stored forms).
std::optional<DisplayLayout> displayLayoutFromName(std::string_view name);

// The layout a window shows: its own choice when it names a layout, else its controller's
// default when that names one, else the ring.
DisplayLayout resolveDisplayLayout(const std::optional<std::string>& chosen,
                                   const std::optional<std::string>& controllerDefault);

// Whether a layout shows the phase's word unless this device's options say otherwise: those
// that carry no ring, so that the colour is not the only sign left.
bool phaseWordsByDefault(DisplayLayout layout);

// What a display tells apart beyond colour: the timer's look, or paused above all of them.
enum class DisplayPhase { standard, warning, final, overtime, paused };

DisplayPhase displayPhaseAt(const MTimerController& record, Instant now);
// "standard", "warning", "final", "overtime", "paused": the web page's names.
std::string_view displayPhaseName(DisplayPhase phase);

}  // namespace pacelark
