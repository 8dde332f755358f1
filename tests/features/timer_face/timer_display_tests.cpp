// The timer view: its text, its ring, and when it refreshes and repaints.
#include "features/timer_face/timer_arc.h"
#include "features/timer_face/timer_arc_painter.h"
#include "features/timer_face/timer_arc_tiles.h"
#include "features/timer_face/timer_display_state.h"
#include "features/timer_face/timer_refresh.h"
#include "utils/duration_formatter.h"
#include "support/qml_scene.h"
#include "support/event_loop.h"
#include "support/fake_clock.h"
#include "support/image_probe.h"
#include <QSGRendererInterface>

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

MTimerControllerPtr runningFor(const FakeClock& clock, Duration duration, Duration elapsed)
{
    return std::make_shared<const MTimerController>(duration, std::nullopt, clock.now() - elapsed, std::nullopt);
}

// Paused five seconds ago after running for `elapsed`.
MTimerControllerPtr pausedAfter(const FakeClock& clock, Duration duration, Duration elapsed)
{
    return std::make_shared<const MTimerController>(duration, std::nullopt, clock.now() - elapsed - 5s,
                                                    clock.now() - 5s);
}

// A display with its ring, inside a margin that leaves the ring room.
struct DisplayScene : QmlScene {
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
    void show(MTimerControllerPtr record, Timing shownPhase) const
    {
        display()->setProperty("controller", QVariant::fromValue(TimerRecord(std::move(record), shownPhase)));
    }
};

// The ring of a DisplayScene: radius (352 + 32) / 2 = 192 px, so its end moves one pixel for
// this change of fraction.
constexpr double kScenePixel = 1.0 / (2 * std::numbers::pi * 192);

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
        const QImage shot = scene.grab();
        // The ring moves only when its end moves a pixel or more.
        EXPECT_NEAR(scene.arc()->paintedFraction(), c.fraction, kScenePixel);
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
        const double growth = shown.height() / scene.find("timerTextMeasure")->implicitHeight();
        const double margin = c.showArc ? 8 * growth : 0;
        const QRectF box = shown.adjusted(-margin, -margin, margin, margin);
        EXPECT_LE(box.width(), area.width() + 0.5);
        EXPECT_LE(box.height(), area.height() + 0.5);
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
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const auto& a = mesh.vertices[mesh.triangles[t]];
        const auto& b = mesh.vertices[mesh.triangles[t + 1]];
        const auto& c = mesh.vertices[mesh.triangles[t + 2]];
        const double det = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
        if (det == 0)
            continue;
        const double wa = ((b.y - c.y) * (p.x() - c.x) + (c.x - b.x) * (p.y() - c.y)) / det;
        const double wb = ((c.y - a.y) * (p.x() - c.x) + (a.x - c.x) * (p.y() - c.y)) / det;
        const double wc = 1 - wa - wb;
        if (wa >= 0 && wb >= 0 && wc >= 0)
            best = std::max(best, wa * a.coverage + wb * b.coverage + wc * c.coverage);
    }
    return best;
}

// Whether the ring drawn for `fraction` on a 200 x 200 paint area covers the point at this
// angle and distance from the centre, by the scene-graph mesh or by the software renderer's
// tiles.
using RingProbe = std::function<bool(double fraction, double clockwiseDegreesFromTwelve, double radius)>;

QPointF ringPoint(double clockwiseDegreesFromTwelve, double radius)
{
    const double a = clockwiseDegreesFromTwelve * std::numbers::pi / 180;
    return {100 + radius * std::sin(a), 100 - radius * std::cos(a)};
}

bool meshCovers(double fraction, double degrees, double radius)
{
    return coverageAt(timer_arc::ringMesh(QSizeF(200, 200), fraction, 1.0), ringPoint(degrees, radius)) > 0.5;
}

// The ring as the software renderer draws it: every tile painted into one image.
QImage paintedTiles(double fraction, QSizeF paintArea = {200, 200}, int tileSide = 48, QPointF grid = {})
{
    const QRectF oval = timer_arc::oval(paintArea).translated(20, 20);
    QImage image(static_cast<int>(paintArea.width()) + 40, static_cast<int>(paintArea.height()) + 40,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (const auto& tile : timer_arc::ringTiles(oval, timer_arc::kStrokeWidth, tileSide, grid)) {
        painter.save();
        painter.setClipRect(tile.rect);
        timer_arc::paintTile(painter, tile, oval, timer_arc::kStrokeWidth, fraction, Qt::red);
        painter.restore();
    }
    return image;
}

bool tilesCover(double fraction, double degrees, double radius)
{
    const QImage image = paintedTiles(fraction);
    const QPointF at = ringPoint(degrees, radius) + QPointF(20, 20);
    // The pixel whose centre is nearest.
    return qAlpha(image.pixel(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())))) > 128;
}

class TimerArcDrawing : public ::testing::TestWithParam<std::pair<const char*, RingProbe>> {};

INSTANTIATE_TEST_SUITE_P(Renderers, TimerArcDrawing,
                         ::testing::Values(std::pair<const char*, RingProbe>{"mesh", meshCovers},
                                           std::pair<const char*, RingProbe>{"tiles", tilesCover}),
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
            EXPECT_TRUE(inked(89, 116));
            EXPECT_FALSE(inked(91, 116)) << "flat end at three o'clock";
            EXPECT_FALSE(inked(-1, 116)) << "flat start at twelve o'clock";
        }
    }
}

// A page slides in while its timer ticks, so the ring is laid out again at places the item has
// only for a moment; wherever the item ends up, the ring is drawn around it (the software
// renderer once put tiles added later at the window's corner).
TEST(TimerDisplay, TheRingIsDrawnAroundItsItemAfterTheItemMoved)
{
    FakeClock clock;
    QmlScene scene("Item { objectName: \"box\"; width: 300; height: 300\n"
                   "  TimerDisplay { objectName: \"display\"; anchors.fill: parent; anchors.margins: 24\n"
                   "    showArc: true; ringColor: \"#ff0000\"; color: \"#0000ff\" } }",
                   {560, 420});
    auto* box = scene.find("box");
    auto* display = scene.find("display");
    auto* arc = scene.find<TimerArcPainter>("timerArc");
    ASSERT_TRUE(box && display && arc);
    SCOPED_TRACE(scene.window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software"
                                                                                                       : "graphics API");
    // Nearly full rings, each a little shorter, so every step repaints.
    int elapsedSeconds = 0;
    for (const QPointF place : {QPointF(0, 0), QPointF(150.5, 40.25), QPointF(217.75, 3.5), QPointF(40, 100)}) {
        SCOPED_TRACE(::testing::Message() << "item at " << place.x() << "," << place.y());
        box->setPosition(place);
        scene.grab();
        // The next tick, after the move has been drawn.
        display->setProperty("controller",
                             QVariant::fromValue(TimerRecord(pausedAfter(clock, 600s, std::chrono::seconds(++elapsedSeconds)))));
        const QImage shot = scene.grab();
        const QRectF expected = arc->mapRectToScene(QRectF(0, 0, arc->width(), arc->height()));
        const QRect drawn = pacelark::testing::boundsOfColour(shot, QColor(255, 0, 0), 60);
        ASSERT_FALSE(drawn.isEmpty()) << "no ring drawn";
        EXPECT_NEAR(drawn.center().x(), expected.center().x(), 1.5);
        EXPECT_NEAR(drawn.center().y(), expected.center().y(), 1.5);
        EXPECT_NEAR(drawn.width(), expected.width(), 3);
        EXPECT_NEAR(drawn.height(), expected.height(), 3);
    }
}

TEST(TimerDisplay, RefreshesOnlyWhileTheTimerRuns)
{
    FakeClock clock;
    DisplayScene scene;
    EXPECT_EQ(clock.pendingTimers(), 0) << "created: nothing to refresh";

    scene.show(runningFor(clock, 60s, 1s));
    EXPECT_EQ(clock.pendingTimers(), 1);
    EXPECT_TRUE(scene.display()->property("refreshing").toBool());
    scene.show(runningFor(clock, 60s, 2s));
    EXPECT_EQ(clock.pendingTimers(), 1) << "a new record replaces the pending refresh";

    scene.show(pausedAfter(clock, 60s, 2s));
    EXPECT_EQ(clock.pendingTimers(), 0);
    EXPECT_FALSE(scene.display()->property("refreshing").toBool());

    scene.show(runningFor(clock, 60s, 2s));
    delete scene.display();
    EXPECT_EQ(clock.pendingTimers(), 0) << "removing the view cancels its refresh";
}

// A running view sleeps until the text's second turns or the ring's end has moved a pixel,
// and refreshes for the ring no more often than once a frame.
TEST(TimerDisplay, WakesWhenTheSecondTurnsOrTheRingMovesAPixel)
{
    FakeClock clock;
    DisplayScene scene;
    scene.grab();
    struct Case {
        const char* name;
        Duration duration;
        Duration elapsed;
    };
    const Case cases[] = {
        {"hour", 1h, 500ms},         {"minute", 1min, 500ms},    {"ten_seconds", 10s, 2500ms},
        {"overtime", 10s, 13700ms},  {"full_in_overtime", 10s, 25400ms}, {"zero_duration", 0s, -1500us},
        {"hundred_hours", 100h, 0s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MTimerControllerPtr record = runningFor(clock, c.duration, c.elapsed);
        const auto textAt = [&](Duration remaining) { return DurationFormatter::formatHHMMSS(remaining); };
        const auto ringAt = [&](Duration remaining) {
            return std::clamp(timer_arc::fraction(remaining, c.duration), -1.0, 1.0);
        };
        scene.show(record);
        for (int wake = 0; wake < 6; ++wake) {
            const Duration before = record->remaining();
            const auto delay = clock.nextDelay();
            ASSERT_TRUE(delay.has_value());
            clock.advance(*delay);
            const Duration now = record->remaining();
            EXPECT_EQ(scene.display()->property("text").toString().toStdString(), textAt(now));
            EXPECT_DOUBLE_EQ(scene.display()->property("fraction").toDouble(), timer_arc::fraction(now, c.duration));

            const bool newText = textAt(now) != textAt(before);
            const double moved = std::abs(ringAt(now) - ringAt(before));
            EXPECT_TRUE(newText || moved >= kScenePixel || ringAt(now) == -1.0)
                << "woke for nothing after " << delay->count() << " us";
            if (newText) {
                EXPECT_EQ(textAt(now + 1us), textAt(before)) << "the text turned at the wake, not before";
            } else {
                EXPECT_GE(*delay, TimerDisplayState::kFrameInterval) << "at most once a frame for the ring";
                if (*delay > TimerDisplayState::kFrameInterval) {
                    EXPECT_LT(std::abs(ringAt(now + 3ms) - ringAt(before)), kScenePixel)
                        << "the ring waited no longer than it had to";
                }
            }
        }
    }
}

TEST(TimerDisplay, TicksRedrawFromTheClockAndRepaintOnlyWhatVisiblyChanged)
{
    FakeClock clock;
    DisplayScene scene;
    // The ring's end moves a pixel in about 3 s of an hour, so a refresh a millisecond later
    // changes nothing visible.
    scene.show(runningFor(clock, 1h, 500ms));
    scene.grab();
    const double shown = scene.arc()->paintedFraction();
    QSignalSpy textChanges(scene.text(), SIGNAL(textChanged(QString)));

    clock.advance(1ms);
    scene.state()->refresh();
    scene.grab();
    EXPECT_LT(scene.arc()->fraction(), shown) << "the fraction follows the clock";
    EXPECT_DOUBLE_EQ(scene.arc()->paintedFraction(), shown) << "no repaint for an invisible change";
    EXPECT_EQ(textChanges.count(), 0);

    clock.advance(10s);
    scene.grab();
    EXPECT_DOUBLE_EQ(scene.arc()->paintedFraction(), scene.arc()->fraction());
    EXPECT_EQ(textChanges.count(), 10) << "once a second";
    EXPECT_EQ(scene.text()->property("text").toString(), "59:49");

    scene.display()->setProperty("skipInvisibleChanges", false);
    clock.advance(1ms);
    scene.state()->refresh();
    scene.grab();
    EXPECT_DOUBLE_EQ(scene.arc()->paintedFraction(), scene.arc()->fraction()) << "every change repaints without the check";
}

// A record that carries the phase its page shows (the page's theme) is held at the last
// second of that phase until the record for the next phase comes, so no frame shows the new
// second in the old theme; should that record never come, for a quarter of a second at most.
TEST(TimerDisplay, HoldsAtAPhaseBoundaryUntilTheNextPhasesRecordArrives)
{
    FakeClock clock;
    DisplayScene scene;
    const auto text = [&] { return scene.display()->property("text").toString(); };
    // A minute: the warning phase starts with 12 s left, in the second that reads "00:11".
    const auto record = runningFor(clock, 60s, 47500ms);
    scene.show(record, Timing::under);
    EXPECT_EQ(text(), "00:12");
    // The clock passes the boundary and the view refreshes before the page's new record.
    clock.set(clock.now() + 501ms);
    scene.state()->refresh();
    EXPECT_EQ(text(), "00:12") << "held in the old phase";
    scene.show(record, Timing::close);
    EXPECT_EQ(text(), "00:11") << "the new phase's record shows the new second";

    // Run out with no overtime record: held, then shown after the limit.
    clock.set(clock.now() + 12200ms);
    scene.state()->refresh();
    EXPECT_EQ(text(), "00:11");
    clock.advance(TimerDisplayState::kPhaseHoldLimit - 20ms);
    EXPECT_EQ(text(), "00:11");
    clock.advance(40ms);
    EXPECT_EQ(text(), "-00:00");

    scene.show(record);
    EXPECT_EQ(text(), "-00:00") << "a record without a phase is never held";
}

TEST(TimerArc, VisibleMovementIsADevicePixelAlongTheRing)
{
    const double radius = 100;
    const double pixel = 1.0 / (2 * std::numbers::pi * radius);
    EXPECT_FALSE(timer_arc::movesVisibly(0.5, 0.5 - 0.9 * pixel, radius));
    EXPECT_TRUE(timer_arc::movesVisibly(0.5, 0.5 - 1.1 * pixel, radius));
    EXPECT_TRUE(timer_arc::movesVisibly(0.5, 0.5 - 0.9 * pixel, 2 * radius)) << "a larger ring moves further";
    EXPECT_FALSE(timer_arc::movesVisibly(1.0, 3.0, radius)) << "a full ring stays full";
    EXPECT_FALSE(timer_arc::movesVisibly(-1.5, -1.0, radius));
    EXPECT_TRUE(timer_arc::movesVisibly(std::nan(""), 0.5, radius));
}

// The software renderer repaints only the tiles that a change of fraction reports; whatever
// the steps, the tiles then show what painting them all afresh would.
TEST(TimerArc, RepaintingOnlyChangedTilesShowsTheWholeRing)
{
    const QRectF oval = timer_arc::oval(QSizeF(300, 300)).translated(20, 20);
    // A grid off the whole pixels of the paint target, as for an item at a fractional place.
    const auto tiles = timer_arc::ringTiles(oval, timer_arc::kStrokeWidth, 48, QPointF(-0.25, -0.5));
    const auto paintAll = [&](double fraction) {
        std::vector<QImage> images;
        for (const auto& tile : tiles) {
            QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.translate(-tile.rect.topLeft());
            timer_arc::paintTile(painter, tile, oval, timer_arc::kStrokeWidth, fraction, Qt::red);
            images.push_back(image);
        }
        return images;
    };
    // Down through zero into overtime, a jump across twelve o'clock, full rings both ways.
    const double steps[] = {1.0, 0.9995, 0.75, 0.7498, 0.25, 0.001, 0.0, -0.0004, -0.3, 0.2, -0.999, -1.0, -1.7, 1.0};
    std::vector<QImage> shown = paintAll(std::nan(""));
    double last = std::nan("");
    for (const double fraction : steps) {
        SCOPED_TRACE(::testing::Message() << last << " -> " << fraction);
        const std::vector<QImage> fresh = paintAll(fraction);
        int repainted = 0;
        for (size_t i = 0; i < tiles.size(); ++i) {
            if (timer_arc::tileChanges(tiles[i], last, fraction)) {
                shown[i] = fresh[i];
                ++repainted;
            }
            EXPECT_EQ(shown[i], fresh[i]) << "tile at " << tiles[i].rect.x() << "," << tiles[i].rect.y();
        }
        if (std::abs(fraction - last) < 0.001) {
            EXPECT_LE(repainted, 3) << "a small step repaints the tiles at the moving end only";
        }
        last = fraction;
    }
    EXPECT_GT(tiles.size(), 20u);
}

// Counting up: the time since the start, to the millisecond, waking only as its second turns;
// on past the entry's duration (the limit), and still while paused.
TEST(TimerDisplay, CountingUpShowsTheTimeSinceTheStart)
{
    FakeClock clock;
    TimerDisplayState state;
    QSignalSpy changes(&state, &TimerDisplayState::textChanged);
    const auto up = [](MTimerControllerPtr record) {
        return TimerRecord(std::move(record)).withCounting(TimerRecord::Counting::up);
    };
    state.setController(up(std::make_shared<const MTimerController>(10min, std::nullopt, clock.now() - 59'999ms,
                                                                     std::nullopt)));
    EXPECT_EQ(state.text(), "00:59");
    EXPECT_EQ(clock.pendingTimers(), 1);
    changes.clear();
    clock.advance(1ms);
    EXPECT_EQ(state.text(), "01:00") << "at the second's turn, not a millisecond later";
    EXPECT_EQ(changes.count(), 1);
    clock.advance(999ms);
    EXPECT_EQ(state.text(), "01:00");
    EXPECT_EQ(changes.count(), 1) << "no change before the next second";
    clock.advance(1ms);
    EXPECT_EQ(state.text(), "01:01");

    // Past the limit it counts on, with no sign.
    state.setController(up(std::make_shared<const MTimerController>(10min, std::nullopt, clock.now() - 10min - 5s,
                                                                     std::nullopt)));
    EXPECT_EQ(state.text(), "10:05");
    // A count-up resumed from a pause goes on from the time it had run.
    state.setController(up(std::make_shared<const MTimerController>(10min, 7min, clock.now() - 20s, std::nullopt)));
    EXPECT_EQ(state.text(), "03:20");
    state.setController(up(std::make_shared<const MTimerController>(10min, 7min, clock.now() - 20s, clock.now())));
    clock.advance(1h);
    EXPECT_EQ(state.text(), "03:20") << "paused: it stands";
    EXPECT_EQ(clock.pendingTimers(), 0);
    // Never started: nothing run yet.
    state.setController(up(std::make_shared<const MTimerController>(10min)));
    EXPECT_EQ(state.text(), "00:00");
}
