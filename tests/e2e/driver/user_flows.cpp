/*
 * Walks the app through whole user journeys by clicks and key presses, so that a test can start
 * from a known page instead of repeating the steps. Each flow takes an AppProcess that is already
 * started and on the page the flow begins from, and keeps no state of its own between calls. Steps
 * are separated by waits on pages, counts, focus or routes, because input sent before the app has
 * caught up could land on the wrong item. A wait that runs out throws through AppProcess, which
 * ends the flow midway.
 */
#include "user_flows.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

namespace pacelark::e2e {
Selector cardPart(int index, const char* part)
{
    return Selector::in("timerCard", index, part);
}

CreatedSchedule createScheduleOnFirstStart(AppProcess& controller, const QString& name,
                                           const std::vector<TimerEntry>& timers)
{
    controller.waitFor("modeSelectionPage");
    controller.click("controllerModeCard");
    controller.waitFor("scheduleListPage");
    controller.click("newScheduleButton");
    controller.waitFor("scheduleEditorPage");
    // Kept to prove at the end that the list row opened this very schedule.
    const QString editLocation = controller.waitForRoute([](const QString& l) { return l.endsWith("/edit"); });

    controller.click("scheduleNameField");
    controller.type(name);
    controller.key("Return");
    for (int i = 0; i < static_cast<int>(timers.size()); ++i) {
        // The new row takes the keyboard with its duration selected.
        controller.click("addTimerButton");
        // The count comes before the focus check because every row's field shares the name
        // "durationField": focus alone would not tell the new row from an earlier one.
        controller.waitForCount("timerRow", i + 1);
        controller.waitForFocus("durationField");
        controller.type(timers[static_cast<size_t>(i)].digits);
        controller.key("Tab");
        controller.click(Selector::in("timerRow", i, "timerNameField"));
        controller.type(timers[static_cast<size_t>(i)].name);
        // Escape leaves the field, which keeps the name (Enter would go on to a new timer).
        controller.key("Escape");
        // An entry with 0 never opens the dialog and keeps whatever a new timer does by default.
        if (const int atZero = timers[static_cast<size_t>(i)].atZero; atZero != 0) {
            controller.click(Selector::in("timerRow", i, "timerOptionsButton"));
            // The choice lies below the dialog's fold: Tab brings it into view, Space takes it.
            controller.waitFor("warningField");
            const QString option = "atZeroOption" + QString::number(atZero);
            // Thirty presses bound the search; if the option is still not focused, the wait after
            // the loop fails with its name.
            for (int tab = 0; tab < 30 && controller.focusedName() != option; ++tab)
                controller.key("Tab");
            controller.waitForFocus(option);
            controller.key("Space");
            controller.click("dialogButton_Save");
            controller.waitForCount("warningField", 0);
            // The row grows by its options line once the schedule has them: wait for it, so the
            // next click finds the button below where it now stands.
            controller.waitFor(Selector::in("timerRow", i, "timerOptionsSummary"));
        }
    }
    // The editor sits on the list; the new schedule's row opens its page.
    controller.click("backButton");
    controller.waitFor("scheduleListPage");
    controller.waitForValue(Selector::in("ownScheduleRow", 0, "rowTitle"), "text",
                            [&](const QString& t) { return t == name; });
    controller.click("ownScheduleRow");
    controller.waitFor("schedulePage");
    controller.waitForCount("timerCard", static_cast<int>(timers.size()));

    // "Controller ID: " is 15 characters long, so a longer text means that the ID itself has
    // arrived; mid(15) below cuts it out.
    const QString idRow = controller.waitForValue("controllerIdRow", "text", [](const QString& t) {
        return t.startsWith("Controller ID: ") && t.size() > 15;
    });
    const QString location = controller.route();
    // Dropping the 5 characters of "/edit" turns the editor's route into the schedule's own.
    if (location != editLocation.chopped(5))
        controller.fail("the row opened " + location + ", not the schedule made at " + editLocation);
    return {idRow.mid(15), location};
}

void connectDisplayOnFirstStart(AppProcess& display, const QString& controllerId)
{
    display.waitFor("modeSelectionPage");
    display.click("displayModeCard");
    display.waitFor("controllerSelectorPage");
    display.click("connectRow");
    display.click("controllerIdField");
    display.type(controllerId);
    display.key("Return");
    display.waitFor("displayPage");
    display.waitFor("displayTimer");
}

// Reopens the first row of the list, so the schedule must stand first there; otherwise the wait
// for the remembered route runs out.
int shareOnTheLocalNetwork(AppProcess& controller)
{
    const QString location = controller.route();
    controller.click("backButton");
    controller.waitFor("scheduleListPage");
    controller.click("appBarMenuButton");
    controller.click("shareOnNetworkItem");
    controller.click("ownScheduleRow");
    controller.waitForRoute([&](const QString& l) { return l == location; });
    const QString prefix = "Shared on the local network at ";
    const QString line = controller.waitForValue("localShareLine", "text",
                                                 [&](const QString& t) { return t.startsWith(prefix); });
    bool ok = false;
    // The port follows the last colon: "host:4050" gives 4050. Without a colon the whole line is
    // parsed, which fails and leaves `ok` false.
    const int port = line.mid(line.lastIndexOf(':') + 1).toInt(&ok);
    if (!ok)
        controller.fail("no port in: " + line);
    return port;
}

void openSecondScreen(AppProcess& controller)
{
    controller.click("showOnScreenButton");
    const Selector page = Selector("displayPage").inWindow(kSecondScreenWindow);
    const Selector firstScreen("screenMenuItem");
    QElapsedTimer waited;
    waited.start();
    // Either the window opens directly or a menu appears first, so each round checks for both
    // until the time limit.
    while (!controller.isVisible(page)) {
        // Several screens: a menu lists them; take another screen than this window's.
        if (controller.isVisible(firstScreen)) {
            const int screens = controller.count("screenMenuItem");
            for (int i = 0; i < screens; ++i) {
                if (!controller.read(Selector("screenMenuItem", i), "text").endsWith("(this window)")) {
                    controller.click(Selector("screenMenuItem", i));
                    break;
                }
            }
        }
        if (waited.elapsed() > AppProcess::kWait.count())
            controller.fail("the second-screen window did not open");
        QThread::msleep(50);
    }
    // The loop ends at first sight of the page; this also waits until it has stopped moving.
    controller.waitFor(page);
}

// The sign applies to the whole sum: "-1:02:03" gives -3723. Missing hours count as 0, so "05:00"
// gives 300.
std::optional<int> secondsOf(const QString& text)
{
    static const QRegularExpression shape(R"(^(-?)(?:(\d+):)?(\d\d):(\d\d)$)");
    const auto match = shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int seconds = match.captured(2).toInt() * 3600 + match.captured(3).toInt() * 60 + match.captured(4).toInt();
    return match.captured(1).isEmpty() ? seconds : -seconds;
}

}  // namespace pacelark::e2e
