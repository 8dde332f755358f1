#pragma once

#include "app_process.h"

#include <optional>
#include <vector>

namespace pacelark::e2e {

// A timer as a user enters it in the editor: the digits typed into its duration field and its
// name, with the text the app shows for that duration.
struct TimerEntry {
    QString digits;
    QString name;
    QString shown;
    // What the timer does at zero, as its options dialog offers it: 0 overtime, 1 hold, 2 next.
    int atZero = 0;
};

struct CreatedSchedule {
    QString controllerId;
    QString location;  // of its schedule page
};

// From the first start of a controller: mode selection, controller mode, a new schedule named
// `name` with `timers` typed into the editor, back to the list and into the schedule's page.
CreatedSchedule createScheduleOnFirstStart(AppProcess& controller, const QString& name,
                                           const std::vector<TimerEntry>& timers);

// From the first start of a display: mode selection, display mode, connect to `controllerId`
// through the dialog, until its display page shows a timer.
void connectDisplayOnFirstStart(AppProcess& display, const QString& controllerId);

// From a controller's schedule page: back to the list, "Share on the local network" from its
// menu, into the schedule again until its page says where the share is. Returns the port.
int shareOnTheLocalNetwork(AppProcess& controller);

// The object name of the second-screen window, for Selector::inWindow.
inline const QString kSecondScreenWindow = "secondScreenWindow";

// On the schedule page: "Show on a screen", choosing the default screen when a menu offers
// several, until the second-screen window shows its display page.
void openSecondScreen(AppProcess& controller);

// Seconds of a shown remaining time ("[-][H:]MM:SS"), or nothing if it is no such text.
std::optional<int> secondsOf(const QString& text);

// Selectors of the schedule page's card `index`.
Selector cardPart(int index, const char* part);

}  // namespace pacelark::e2e
