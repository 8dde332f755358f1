// The timer view: its text, its ring, and when it refreshes and repaints.
#include "features/core/timer_arc.h"
#include "features/core/timer_arc_painter.h"
#include "features/core/timer_display_state.h"
#include "support/qml_scene.h"
#include "support/event_loop.h"
#include "support/fake_clock.h"

#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::FakeClock;
using pacelark::testing::QmlScene;

namespace {

// The start is set back from the fake clock's present, so exactly `elapsed` has run at the moment
// of the call. More than `duration` gives overtime: 72 s of 60 s reads "-00:12".
MTimerControllerPtr runningFor(const FakeClock& clock, Duration duration, Duration elapsed)
{
    return std::make_shared<const MTimerController>(duration, std::nullopt, clock.now() - elapsed, std::nullopt);
}

// Paused five seconds ago after running for `elapsed`.
MTimerControllerPtr pausedAfter(const FakeClock& clock, Duration duration, Duration elapsed)
{
    // Both instants move back by the same five seconds, so their difference stays `elapsed`. With
    // 54 s of 60 s the start lies 59 s back and 6 s remain; measuring up to the present instead of
    // the pause would leave 1 s.
    return std::make_shared<const MTimerController>(duration, std::nullopt, clock.now() - elapsed - 5s,
                                                    clock.now() - 5s);
}

// A display with its ring, inside a margin that leaves the ring room.
struct DisplayScene : QmlScene {
    // The 24 px margins turn a 400 px window into a 352 px display. The ring's outer edge lies 20
    // px beyond the display's sides, so 4 px stay free.
    explicit DisplayScene(QSize size = {400, 400})
        : QmlScene("TimerDisplay { objectName: \"display\"; anchors.fill: parent; anchors.margins: 24; showArc: true }",
                   size)
    {
    }
    QQuickItem* display() const { return find("display"); }
    TimerDisplayState* state() const { return display()->findChild<TimerDisplayState*>(); }
    TimerArcPainter* arc() const { return find<TimerArcPainter>("timerArc"); }
    QQuickItem* text() const { return find("timerText"); }
    void show(MTimerControllerPtr record) const
    {
        display()->setProperty("controller", QVariant::fromValue(TimerRecord(std::move(record))));
    }
    std::vector<QTimer*> refreshTimers() const
    {
        const QList<QTimer*> timers = state()->findChildren<QTimer*>();
        return {timers.begin(), timers.end()};
    }
};

}  // namespace

TEST(TimerDisplay, ShowsRemainingTimeAndRingFractionForEachPhase)
{
    FakeClock clock;
    struct Case {
        const char* name;
        MTimerControllerPtr record;
        QString text;
        double fraction;
        bool refreshing;
    };
    // The fraction is the remaining time over the duration: 6 s of 60 s gives 0.1, and 12 s of
    // overtime gives -12 / 60 = -0.2. A zero duration has nothing to divide by, so its expected
    // values are fixed: 0 while no time has run and -1 once in overtime.
    const Case cases[] = {
        {"full", runningFor(clock, 60s, 0s), "01:00", 1.0, true},
        {"half", runningFor(clock, 60s, 30s), "00:30", 0.5, true},
        {"tenth_paused", pausedAfter(clock, 60s, 54s), "00:06", 0.1, false},
        {"overtime_fifth", runningFor(clock, 60s, 72s), "-00:12", -0.2, true},
        // Whole milliseconds, truncated, before dividing.
        {"truncated", runningFor(clock, 60s, 400us), "00:59", 59999.0 / 60000.0, true},
        {"hours", runningFor(clock, 2h, 0s), "2:00:00", 1.0, true},
        {"zero_unstarted", std::make_shared<const MTimerController>(0s), "00:00", 0.0, false},
        {"zero_running", runningFor(clock, 0s, 3s), "-00:03", -1.0, true},
        {"zero_paused_at_start", pausedAfter(clock, 0s, 0s), "00:00", 0.0, false},
    };
    DisplayScene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.show(c.record);
        EXPECT_EQ(scene.display()->property("text").toString(), c.text);
        EXPECT_EQ(scene.text()->property("text").toString(), c.text);
        EXPECT_DOUBLE_EQ(scene.display()->property("fraction").toDouble(), c.fraction);
        EXPECT_DOUBLE_EQ(scene.arc()->fraction(), c.fraction);
        EXPECT_DOUBLE_EQ(timer_arc::sweep(c.fraction), c.fraction * 2 * std::numbers::pi);
        EXPECT_EQ(scene.display()->property("refreshing").toBool(), c.refreshing);
        // The frame has to be rendered before the painted fraction is read. That value may lag:
        // from "truncated" to "hours" the fraction moves by 1 / 60000, about 0.000017, below the
        // half-pixel limit of about 0.0004.
        const QImage shot = scene.grab();
        // The ring (radius 192) moves only when its end moves half a pixel or more.
        EXPECT_NEAR(scene.arc()->paintedFraction(), c.fraction, 0.5 / (2 * std::numbers::pi * 192));
        QmlScene::saveShot(shot, QString("timer_") + c.name);
    }
    EXPECT_EQ(scene.arc()->color(), QColor("#276A49")) << "the ring takes the theme's primary colour";
}

TEST(TimerDisplay, TextFitsItsSpaceCentredWithTheMarginScaledInsideTheRing)
{
    FakeClock clock;
    struct Case {
        QSize window;
        bool showArc;
    };
    // Less the margins, 700 x 160 leaves 652 x 112, limited by height, and 200 x 600 leaves 152 x
    // 552, limited by width. With the ring shown, the limit is the square on the shorter side.
    const Case cases[] = {{{700, 160}, false}, {{200, 600}, false}, {{700, 400}, true}, {{300, 900}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window.width() << "x" << c.window.height() << " arc " << c.showArc);
        DisplayScene scene(c.window);
        scene.display()->setProperty("showArc", c.showArc);
        scene.show(runningFor(clock, 90min, 0s));
        pacelark::testing::drainEvents();
        QQuickItem* display = scene.display();
        const QRectF space = display->mapRectToScene(display->boundingRect());
        const double side = std::min(space.width(), space.height());
        const QRectF area = c.showArc ? QRectF(space.center() - QPointF(side, side) / 2, QSizeF(side, side)) : space;
        QQuickItem* text = scene.text();
        // The margin grows as much as the text did from its given style.
        const QRectF shown = text->mapRectToScene(text->boundingRect());
        // The measuring item's implicit height is the text's height in its given style. Text drawn
        // twice as high gets a margin of 16 px instead of 8.
        const double growth = shown.height() / scene.find("timerTextMeasure")->implicitHeight();
        const double margin = c.showArc ? 8 * growth : 0;
        const QRectF box = shown.adjusted(-margin, -margin, margin, margin);
        EXPECT_LE(box.width(), area.width() + 0.5);
        EXPECT_LE(box.height(), area.height() + 0.5);
        // Which side touches first depends on the shapes. With the two upper bounds above,
        // touching either one means the text cannot grow further.
        EXPECT_TRUE(std::abs(box.width() - area.width()) < 0.5 || std::abs(box.height() - area.height()) < 0.5)
            << "scaled until one side fills the space";
        EXPECT_NEAR(text->scale(), 1.0, 0.1) << "laid out at the fitted size, not magnified";
        EXPECT_NEAR(box.center().x(), area.center().x(), 0.01);
        EXPECT_NEAR(box.center().y(), area.center().y(), 0.01);
    }
}

// How much of the ring covers the point: the mesh's interpolated coverage there, 0 outside it.
double coverageAt(const timer_arc::RingMesh& mesh, QPointF p)
{
    double best = 0;
    // Each three indices form a triangle. Testing `t + 2` against the size also covers an empty
    // mesh, where the loop never starts and the result stays 0.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const auto& a = mesh.vertices[mesh.triangles[t]];
        const auto& b = mesh.vertices[mesh.triangles[t + 1]];
        const auto& c = mesh.vertices[mesh.triangles[t + 2]];
        // Twice the triangle's signed area. It is zero when the corners lie on one line, and the
        // weights below divide by it.
        const double det = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        if (det == 0)
            continue;
        // The three weights add up to 1 and are all non-negative exactly when the point is in the
        // triangle or on its edge. The sign of `det` cancels out, so either winding works.
        const double wa = ((b.y - c.y) * (p.x() - c.x) + (c.x - b.x) * (p.y() - c.y)) / det;
        const double wb = ((c.y - a.y) * (p.x() - c.x) + (a.x - c.x) * (p.y() - c.y)) / det;
        const double wc = 1 - wa - wb;
        if (wa >= 0 && wb >= 0 && wc >= 0)
            best = std::max(best, wa * a.coverage + wb * b.coverage + wc * c.coverage);
    }
    return best;
}

// Whether the ring drawn for `fraction` on a 200 x 200 paint area covers the point at this
// angle and distance from the centre, by the scene-graph mesh or by the software painter.
using RingProbe = std::function<bool(double fraction, double clockwiseDegreesFromTwelve, double radius)>;

// y grows downwards, so the cosine is subtracted to put 0 degrees at the top. At radius 116, 0
// degrees is (100, -16) and 90 degrees is (216, 100), both beyond the sides of the 200 x 200 area.
QPointF ringPoint(double clockwiseDegreesFromTwelve, double radius)
{
    const double a = clockwiseDegreesFromTwelve * std::numbers::pi / 180;
    return {100 + radius * std::sin(a), 100 - radius * std::cos(a)};
}

bool meshCovers(double fraction, double degrees, double radius)
{
    return coverageAt(timer_arc::ringMesh(QSizeF(200, 200), fraction, 1.0), ringPoint(degrees, radius)) > 0.5;
}

bool painterCovers(double fraction, double degrees, double radius)
{
    // The ring reaches 120 px from the centre, 20 px past each side of the area. The larger image
    // and the shift keep it whole.
    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(20, 20);
    timer_arc::paint(painter, QSizeF(200, 200), fraction, Qt::red);
    painter.end();
    const QPointF at = ringPoint(degrees, radius) + QPointF(20, 20);
    // The pixel whose centre is nearest.
    return qAlpha(image.pixel(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())))) > 128;
}

class TimerArcDrawing : public ::testing::TestWithParam<std::pair<const char*, RingProbe>> {};

INSTANTIATE_TEST_SUITE_P(Renderers, TimerArcDrawing,
                         ::testing::Values(std::pair<const char*, RingProbe>{"mesh", meshCovers},
                                           std::pair<const char*, RingProbe>{"painter", painterCovers}),
                         [](const auto& info) { return std::string(info.param.first); });

// The ring's centre line is a circle of radius 116 around the paint area's centre, the stroke
// reaching from 112 to 120.
TEST_P(TimerArcDrawing, IsAnOpenFlatEndedArcClockwiseFromTwelve)
{
    const RingProbe covers = GetParam().second;
    double fraction = 0;
    const auto inked = [&](double degrees, double radius) { return covers(fraction, degrees, radius); };
    struct Case {
        double fraction;
        bool at45, at135, at225, at315;
    };
    // The sign gives the direction: -0.25 runs anticlockwise from twelve and covers only 315,
    // while -0.75 runs back to 90 degrees and leaves only 45 free. Beyond one turn the ring is
    // full, and NaN draws nothing.
    const Case cases[] = {
        {1.0, true, true, true, true},     {0.5, true, true, false, false},   {0.25, true, false, false, false},
        {-0.25, false, false, false, true}, {-0.75, false, true, true, true}, {0.0, false, false, false, false},
        {1.5, true, true, true, true},     {-2.0, true, true, true, true},    {std::nan(""), false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fraction " << c.fraction);
        fraction = c.fraction;
        EXPECT_EQ(inked(45, 116), c.at45);
        EXPECT_EQ(inked(135, 116), c.at135);
        EXPECT_EQ(inked(225, 116), c.at225);
        EXPECT_EQ(inked(315, 116), c.at315);
        for (double degrees : {45.0, 135.0, 225.0, 315.0}) {
            EXPECT_FALSE(inked(degrees, 111)) << "no fill, no track inside the stroke";
            EXPECT_FALSE(inked(degrees, 121)) << "stroke no wider than 8";
            if (inked(degrees, 116)) {
                EXPECT_TRUE(inked(degrees, 113) && inked(degrees, 119)) << "the whole width is solid";
            }
        }
        EXPECT_FALSE(inked(0, 0)) << "an open arc, not joined to the centre";
        if (c.fraction == 0.25) {
            // At radius 116 one degree is about 2 px of arc. A cap extending by half the 8 px
            // stroke would reach about 2 degrees past the end, so it would ink the points at 91
            // and -1 degrees.
            EXPECT_TRUE(inked(89, 116));
            EXPECT_FALSE(inked(91, 116)) << "flat end at three o'clock";
            EXPECT_FALSE(inked(-1, 116)) << "flat start at twelve o'clock";
        }
    }
}

TEST(TimerDisplay, RefreshTimerExistsOnlyWhileTheTimerRunsAndRestartsWithEachRecord)
{
    FakeClock clock;
    DisplayScene scene;
    EXPECT_TRUE(scene.refreshTimers().empty()) << "created: no refresh timer";

    scene.show(runningFor(clock, 60s, 1s));
    ASSERT_EQ(scene.refreshTimers().size(), 1u);
    // QPointer turns null when its object is destroyed, which is how a replaced timer is told
    // apart from one that was restarted in place.
    QPointer<QTimer> first = scene.refreshTimers().front();
    EXPECT_TRUE(first->isActive());
    EXPECT_EQ(first->interval(), 16);
    EXPECT_EQ(first->timerType(), Qt::PreciseTimer);

    scene.show(runningFor(clock, 60s, 2s));
    ASSERT_EQ(scene.refreshTimers().size(), 1u);
    EXPECT_TRUE(first.isNull()) << "a new record restarts the refresh";

    scene.show(pausedAfter(clock, 60s, 2s));
    EXPECT_TRUE(scene.refreshTimers().empty());
    EXPECT_FALSE(scene.display()->property("refreshing").toBool());

    scene.show(runningFor(clock, 60s, 2s));
    ASSERT_EQ(scene.refreshTimers().size(), 1u);
    QPointer<QTimer> last = scene.refreshTimers().front();
    delete scene.display();
    EXPECT_TRUE(last.isNull()) << "removing the view cancels its refresh";
}

TEST(TimerDisplay, TicksRedrawFromTheClockAndRepaintOnlyWhatVisiblyChanged)
{
    FakeClock clock;
    DisplayScene scene;
    // A ring of radius (352 + 32) / 2 = 192 px: its end moves half a pixel in about 1.5 s of
    // an hour, so a tick a millisecond later changes nothing visible.
    scene.show(runningFor(clock, 1h, 500ms));
    scene.grab();
    const double shown = scene.arc()->paintedFraction();
    // The record stands at 59:59.5, half a second from the next change of text, so the 1 ms step
    // cannot cross a second.
    QSignalSpy textChanges(scene.text(), SIGNAL(textChanged(QString)));

    clock.advance(1ms);
    scene.state()->refresh();
    scene.grab();
    EXPECT_LT(scene.arc()->fraction(), shown) << "the fraction follows the clock";
    EXPECT_DOUBLE_EQ(scene.arc()->paintedFraction(), shown) << "no repaint for an invisible change";
    EXPECT_EQ(textChanges.count(), 0);

    clock.advance(10s);
    // After 10.501 s in all, 3589.499 s remain, which is cut to 59:49. The ring has moved by 10 /
    // 3600, about 0.0028, well over the half-pixel limit.
    scene.state()->refresh();
    scene.grab();
    EXPECT_DOUBLE_EQ(scene.arc()->paintedFraction(), scene.arc()->fraction());
    EXPECT_EQ(textChanges.count(), 1);
    EXPECT_EQ(scene.text()->property("text").toString(), "59:49");

    // One millisecond of an hour moves the fraction by less than 0.0000003, so the exact match
    // below can come only from a repaint that ignores the half-pixel limit.
    scene.display()->setProperty("skipInvisibleChanges", false);
    clock.advance(1ms);
    scene.state()->refresh();
    scene.grab();
    EXPECT_DOUBLE_EQ(scene.arc()->paintedFraction(), scene.arc()->fraction()) << "every change repaints without the check";
}

TEST(TimerArc, VisibleMovementIsHalfADevicePixelAlongTheRing)
{
    const double radius = 100;
    const double halfPixel = 0.5 / (2 * std::numbers::pi * radius);
    EXPECT_FALSE(timer_arc::movesVisibly(0.5, 0.5 - 0.9 * halfPixel, radius));
    EXPECT_TRUE(timer_arc::movesVisibly(0.5, 0.5 - 1.1 * halfPixel, radius));
    EXPECT_TRUE(timer_arc::movesVisibly(0.5, 0.5 - 0.9 * halfPixel, 2 * radius)) << "a larger ring moves further";
    // Values are limited to one turn before they are compared, so 1.0 and 3.0 look alike, as do
    // -1.5 and -1.0.
    EXPECT_FALSE(timer_arc::movesVisibly(1.0, 3.0, radius)) << "a full ring stays full";
    EXPECT_FALSE(timer_arc::movesVisibly(-1.5, -1.0, radius));
    // Comparisons with NaN are false, so a bare test of the distance against the limit would
    // report no movement. NaN has to count as a change.
    EXPECT_TRUE(timer_arc::movesVisibly(std::nan(""), 0.5, radius));
}
