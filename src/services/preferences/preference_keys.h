#pragma once

#include <string>

namespace pacelark::preference_keys {

// Every key the device stores.
inline constexpr const char* controllerId = "controller_id";
inline constexpr const char* themeMode = "theme_mode";
inline constexpr const char* lastRoute = "last_route";
inline constexpr const char* controllerHistory = "controller_history";
inline constexpr const char* importedSchedules = "importedSchedules";
// Where remembered controllers were found on the local network (JSON text).
inline constexpr const char* controllerLocations = "controller_locations";
// Whether this device shares its controller on the local network, and on which port (JSON text).
inline constexpr const char* localShare = "local_share";
// Whether this device serves remote control and the web display, and on which port (JSON text).
inline constexpr const char* remoteControl = "remote_control";
// JSON text of the map form of the timer record last published to the own controller document.
inline constexpr const char* publishedTimer = "published_timer";
// The second-screen window of controller mode (JSON text, see second_screen_choice.h).
inline constexpr const char* secondScreen = "second_screen";
// Messages kept at hand for the speaker (JSON text, see saved_messages.h).
inline constexpr const char* savedMessages = "saved_messages";
// How this device's display pages look (JSON text, see display_options.h).
inline constexpr const char* displayOptions = "display_options";
// How the schedule page speaks of the plan (JSON text, see plan_options.h).
inline constexpr const char* planOptions = "plan_options";
// The layout each display window chose (JSON text, see display_layouts.h).
inline constexpr const char* displayLayouts = "display_layouts";
// Whether this device chimes when it runs the timers, and how loud (JSON text, see chime_preference.h).
inline constexpr const char* chime = "chime";
// JSON text of the map form of the cues last published beside the own controller document.
inline constexpr const char* publishedCues = "published_cues";
// The main window's place between starts (JSON text, see app/window_placement.h).
inline constexpr const char* windowGeometry = "window_geometry";

// Running state of one schedule: "schedule/<source>/<schedule>".
inline std::string scheduleState(const std::string& sourceId, const std::string& scheduleId)
{
    return "schedule/" + sourceId + "/" + scheduleId;
}

// Whether one schedule's show is locked against clicks and drags ("true" or "false"):
// "show_lock/<source>/<schedule>".
inline std::string showLock(const std::string& sourceId, const std::string& scheduleId)
{
    return "show_lock/" + sourceId + "/" + scheduleId;
}

}  // namespace pacelark::preference_keys
