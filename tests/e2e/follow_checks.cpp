#include "follow_checks.h"

#include "user_flows.h"

#include "support/image_probe.h"
#include "support/temp_dirs.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QRectF>
#include <QThread>

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>

namespace pacelark::e2e {

namespace {

// A key missing from the answer reads as 0, so the result is meaningful just for answers that
// carry the item's geometry.
QRectF rectOf(const QJsonObject& found)
{
    return {found["x"].toDouble(), found["y"].toDouble(), found["width"].toDouble(), found["height"].toDouble()};
}

}  // namespace

// The timer has to be running, with more than three quarters of its time left: a paused one fails
// in waitForTick, and a shorter ring no longer touches all four sides of its box. With a window
// name, the checks stop after the geometry.
void expectRingCentredOnTheDisplay(AppProcess& display, const QString& window)
{
    const auto in = [&](const char* name) { return window.isEmpty() ? Selector(name) : Selector(name).inWindow(window); };
    // A tick after the page has settled, so the ring has been laid out where it now stands.
    waitForTick(display, in("displayTimer"));
    const QRectF area = rectOf(display.waitFor(in("displayArea")));
    const QRectF timer = rectOf(display.waitFor(in("displayTimer")));
    const QRectF ring = rectOf(display.waitFor(in("timerArc")));
    EXPECT_NEAR(ring.center().x(), area.center().x(), 1.0) << "ring centred across the page";
    // Down the page the titles above and below take their room: centred in what is left.
    EXPECT_NEAR(ring.center().y(), timer.center().y(), 1.0) << "ring centred down the timer's room";
    // The ring may reach into the page's margin by its stroke, never beyond the margin.
    EXPECT_TRUE(area.adjusted(-64, -64, 64, 64).contains(ring)) << "ring inside the page's content area";

    if (!window.isEmpty())
        return;  // screenshots are of the root window
    const QString shot = pacelark::testing::freshTempDir() + "/display.png";
    display.screenshot(shot);
    const QImage image(shot);
    // The colour comes from the running item, so the search follows whatever colour the ring has
    // at that moment.
    const QColor colour(display.read(in("timerArc"), "color"));
    // Tight: the stroke's inside is the exact colour, and antialiased text elsewhere is not.
    const QRect drawn = pacelark::testing::boundsOfColour(image, colour, 16);
    // This leaves the function but not the calling test, which goes on after the recorded failure.
    ASSERT_FALSE(drawn.isEmpty()) << "no ring of colour " << colour.name().toStdString() << " in the window";
    // A ring with more than three quarters left reaches all four sides of its box.
    const QRectF drawnF(drawn.left(), drawn.top(), drawn.width(), drawn.height());
    // A QRectF's right side is left + width, where QRect::right() is one less: left 10 and width
    // 100 give 110, not 109. Going through drawnF therefore compares like with like. The
    // comparison takes one image pixel as one unit of the item's geometry, and allows 3 on each
    // side.
    const bool placed = std::abs(drawnF.left() - ring.left()) <= 3 && std::abs(drawnF.top() - ring.top()) <= 3 &&
                        std::abs(drawnF.right() - ring.right()) <= 3 && std::abs(drawnF.bottom() - ring.bottom()) <= 3;
    EXPECT_TRUE(placed) << "ring of colour " << colour.name().toStdString() << " drawn at " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x"
                        << drawn.height() << ", its item at " << ring.x() << "," << ring.y() << " " << ring.width()
                        << "x" << ring.height();
    // The image is kept when the ring is misplaced and the variable names a folder for it.
    if (!placed && qEnvironmentVariableIsSet("PACELARK_E2E_ARTIFACTS"))
        image.save(qEnvironmentVariable("PACELARK_E2E_ARTIFACTS") + "/ring-misplaced.png");
}

// Returns the first text that differs from the one read on entry. A frozen timer doesn't change,
// so it throws after 5 seconds.
QString waitForTick(AppProcess& app, const Selector& timer)
{
    const QString before = app.read(timer, "text");
    return app.waitForValue(timer, "text", [&](const QString& t) { return t != before; }, std::chrono::seconds(5),
                            "a later second than " + before);
}

void expectSameFrozenTime(AppProcess& controller, int card, AppProcess& display)
{
    // Must come before the reading below: a time taken while the display still counts could be out
    // of date a moment later.
    display.waitForValue("displayTimer", "refreshing", [](const QString& v) { return v == "false"; },
                         std::chrono::seconds(10), "paused");
    const QString shown = display.read("displayTimer", "text");
    // Longer than one second, so a display that was still counting would show another text by now.
    QThread::msleep(1200);
    EXPECT_EQ(display.read("displayTimer", "text"), shown) << "a paused display keeps its time";
    EXPECT_EQ(controller.read(cardPart(card, "cardTime"), "text"), shown);
}

// Expects the 05:00, 10:00 and 15:00 timers with the first one running.
void followPauseSelectAndResetAll(AppProcess& controller, AppProcess& display)
{
    // Pause: the display freezes at the controller's time.
    controller.click(cardPart(0, "pauseButton"));
    expectSameFrozenTime(controller, 0, display);

    // Selecting another timer switches the display to it.
    controller.click(cardPart(1, "timerCardFrame"));
    // The first timer is below 05:00 here, so 10:00 can come from the second one alone.
    display.waitForValue("displayTimer", "text", [](const QString& t) { return t == "10:00"; },
                         std::chrono::seconds(10), "the second timer");

    // Reset all, confirmed, while the second timer runs.
    controller.click(cardPart(1, "playButton"));
    // The display has to leave 10:00 first. Otherwise the wait for 10:00 after the reset would be
    // met by the old text, before the reset had arrived.
    waitForTick(display, "displayTimer");
    controller.click("resetAllButton");
    controller.click("dialogButton_Reset");
    display.waitForValue("displayTimer", "text", [](const QString& t) { return t == "10:00"; },
                         std::chrono::seconds(10), "reset");
    expectSameFrozenTime(controller, 1, display);
    // The first timer was paused partway and is not the selected one, so a full 05:00 shows that
    // the reset reached beyond the active timer.
    EXPECT_EQ(controller.read(cardPart(0, "cardTime"), "text"), "05:00") << "every timer is reset";
}

void followCues(AppProcess& controller, AppProcess& display)
{
    const auto seconds = std::chrono::seconds(10);
    auto shows = [&](const Selector& item, const QString& text, const char* what) {
        display.waitForValue(item, "text", [&](const QString& t) { return t == text; }, seconds, what);
    };
    shows("displayTitle", "Keynote", "the active timer's title");
    shows("displayNext", "Next: Questions", "the next title");

    controller.key("M");
    controller.waitForFocus("messageField");
    controller.type("Wrap up, please");
    controller.key("Return");
    shows("displayMessageText", "Wrap up, please", "the message");
    // Escape drops a draft and leaves the message on the displays; H hides it. (The flash after
    // Escape reaches the display after anything Escape would have sent.)
    controller.key("M");
    controller.waitForFocus("messageField");
    controller.type("Not this");
    controller.key("Escape");
    const int flashesAtDraft = display.read("displayPage", "flashes").toInt();
    controller.key("F");
    display.waitForValue("displayPage", "flashes", [&](const QString& n) { return n.toInt() == flashesAtDraft + 1; },
                         seconds, "a flash");
    shows("displayMessageText", "Wrap up, please", "the message, after a draft was dropped");
    controller.key("H");
    display.waitForCount("displayMessage", 0, seconds);

    const struct {
        const char* key;
        const char* shown;
    } nudges[] = {{"=", "11:00"}, {"-", "10:00"}, {"Alt++", "10:10"}, {"Alt+-", "10:00"}};
    for (const auto& nudge : nudges) {
        controller.key(nudge.key);
        shows("displayTimer", nudge.shown, nudge.key);
    }

    const int flashesBefore = display.read("displayPage", "flashes").toInt();
    controller.key("F");
    display.waitForValue("displayPage", "flashes", [&](const QString& n) { return n.toInt() == flashesBefore + 1; },
                         seconds, "a flash");
    controller.key("B");
    display.waitForCount("displayArea", 0, seconds);
    controller.key("B");
    display.waitFor("displayArea", seconds);

    controller.key("Down");
    shows("displayTitle", "Questions", "the third timer's title");
    display.waitForCount("displayNext", 0, seconds);
}

// Each gap is measured against this process's clock, so the two apps needn't be read at the same
// instant. Without b, the zeroed AppClock has gap 0 and bound (0 - 0 + 1) / 2 = 0, which compares
// a with this computer directly.
void expectOnOneClock(AppProcess& a, AppProcess* b)
{
    constexpr qint64 kFrameUs = 20'000;
    // A reading whose round trip took longer than this (a busy machine) says too little.
    constexpr qint64 kUsableBoundUs = 10'000;
    // Lives outside the loop so that the failure message can report the last difference.
    qint64 last = 0;
    QElapsedTimer waited;
    waited.start();
    do {
        const AppClock first = a.clock();
        const AppClock second = b ? b->clock() : AppClock{};
        last = first.gapUs() - second.gapUs();
        // The uncertainty of both readings widens the limit. Gaps of 3000 and -1000 with bounds of
        // 2000 and 1500 give a difference of 4000 against 20000 + 3500, which passes. One such
        // pair is enough.
        if (first.boundUs() <= kUsableBoundUs && second.boundUs() <= kUsableBoundUs
            && std::abs(last) <= kFrameUs + first.boundUs() + second.boundUs())
            return;
        QThread::msleep(200);
    } while (waited.elapsed() < 15'000);
    // Also reached when no pair of readings was exact enough within 15 seconds, so the figure may
    // be a rough one.
    ADD_FAILURE() << a.label().toStdString() << (b ? " and " + b->label().toStdString() : std::string(" and this computer"))
                  << " count on clocks " << last / 1000.0 << " ms apart";
}

}  // namespace pacelark::e2e
