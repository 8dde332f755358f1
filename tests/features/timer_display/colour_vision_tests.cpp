// Phases never told by colour alone: every phase rendered on the display, then seen through
// simulations of deuteranopia and protanopia (Machado, Oliveira and Fernandes 2009, severity 1,
// on linear RGB); each phase must still look different from its neighbours.
#include "display_fixture.h"
#include "models/controller_model.h"
#include "services/preferences/preference_keys.h"
#include "support/event_loop.h"
#include "support/fake_clock.h"
#include "themes/app_theme.h"
#include "themes/color/contrast.h"

#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::DisplayFixture;
using pacelark::testing::FakeClock;
using pacelark::testing::QmlScene;
using pacelark::testing::waitUntil;

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

const Matrix kProtanopia{{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
const Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};

double toLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double toSrgb(double c)
{
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

QColor simulate(const QColor& colour, const Matrix& m)
{
    const std::array<double, 3> lin{toLinear(colour.redF()), toLinear(colour.greenF()), toLinear(colour.blueF())};
    std::array<double, 3> out{};
    for (int row = 0; row < 3; ++row)
        out[row] = m[row][0] * lin[0] + m[row][1] * lin[1] + m[row][2] * lin[2];
    return QColor::fromRgbF(static_cast<float>(toSrgb(out[0])), static_cast<float>(toSrgb(out[1])),
                            static_cast<float>(toSrgb(out[2])));
}

QImage simulateImage(const QImage& frame, const Matrix& m)
{
    QImage image = frame.convertToFormat(QImage::Format_RGB32);
    // Few colours on a display: convert each once.
    QHash<QRgb, QRgb> seen;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            auto found = seen.find(line[x]);
            if (found == seen.end())
                found = seen.insert(line[x], simulate(QColor(line[x]), m).rgb());
            line[x] = *found;
        }
    }
    return image;
}

// The share of the screen where two frames differ by 3:1 or more (the contrast large text and
// graphics need to be seen).
double visiblyDifferentShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1.0;
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (la[x] != lb[x] && color::contrastRatio(QColor(la[x]), QColor(lb[x])) >= 3.0)
                ++count;
        }
    }
    return static_cast<double>(count) / (static_cast<double>(a.width()) * a.height());
}

db::Json record(Instant now, Duration left, bool paused)
{
    const Duration duration = 5min;
    const Instant started = now - (duration - left);
    return MTimerController(duration, std::nullopt, started, paused ? std::optional(now) : std::nullopt).toMap();
}

struct Phase {
    const char* name;
    Duration left;
    bool paused;
    db::Json cues;
};

// Every phase at the same digits ("00:00"), so that only the phase's own signs differ.
const Phase kPhases[] = {
    {"standard", 500ms, false, {{"warning_threshold", 0}}},
    {"warning", 500ms, false, db::Json::object()},
    {"final", 500ms, false, {{"final_threshold", 60000}}},
    {"overtime", 0ms, false, db::Json::object()},
    {"paused", 500ms, true, {{"warning_threshold", 0}}},
};
// Neighbours: each phase and the next it turns into; paused beside the running timer it stops.
const std::pair<int, int> kNeighbours[] = {{0, 1}, {1, 2}, {2, 3}, {0, 4}};

// At 960×540, about 520 pixels: a word of a few letters at display size.
constexpr double kVisibleShare = 0.001;

std::vector<QImage> renderPhases(const char* layout, const char* options, const char* mode)
{
    FakeClock clock;
    DisplayFixture display;
    display.store(preference_keys::themeMode, mode);
    display.store(preference_keys::displayLayouts, std::string(R"({"page":")") + layout + "\"}");
    display.store(preference_keys::displayOptions, options);
    display.cloud.put("controllers/abc123", record(clock.now(), 500ms, false));
    display.open("abc123", {960, 540});
    const AppTheme standard;
    const WarningAppTheme warning;
    const OvertimeAppTheme overtime;
    std::vector<QImage> frames;
    for (const Phase& phase : kPhases) {
        display.cloud.put("controllers/abc123/cues/live", phase.cues);
        display.cloud.put("controllers/abc123", record(clock.now(), phase.left, phase.paused));
        EXPECT_TRUE(waitUntil([&] { return display.viewModel()->phase() == phase.name; })) << phase.name;
        // Until the theme's fade has reached the phase's colours.
        const std::string name = phase.name;
        const ThemeForm& form = name == "warning" ? warning.light()
            : name == "final" || name == "overtime" ? overtime.light()
            : std::string(mode) == "dark" ? standard.dark() : standard.light();
        EXPECT_TRUE(waitUntil([&] { return display.colour("pageBackground") == form.pageBackground; })) << phase.name;
        pacelark::testing::drainEvents();
        const QImage frame = display.scene->grab();
        frames.push_back(frame);
        QmlScene::saveShot(frame, QStringLiteral("phase-%1-%2-%3").arg(layout, phase.name, mode));
    }
    return frames;
}

}  // namespace

TEST(ColourVision, TheSimulationsMatchTheirPublishedMatrices)
{
    // Pure red and green meet on one yellowish grey for a protanope and nearly so for a
    // deuteranope; white stays white (each row sums to one).
    EXPECT_EQ(simulate(Qt::white, kProtanopia), QColor(Qt::white));
    EXPECT_EQ(simulate(Qt::white, kDeuteranopia), QColor(Qt::white));
    EXPECT_LT(color::contrastRatio(simulate(QColor("#ff5539"), kDeuteranopia), simulate(QColor("#4caf50"), kDeuteranopia)),
              color::contrastRatio(QColor("#ff5539"), QColor("#4caf50")) * 1.6);
    // Pure red through the protanopia matrix: linear (0.1523, 0.1145, 0) is sRGB (109, 95, 0).
    const QColor red = simulate(Qt::red, kProtanopia);
    EXPECT_NEAR(red.red(), 109, 1);
    EXPECT_NEAR(red.green(), 95, 1);
    EXPECT_EQ(red.blue(), 0);
}

// The digits and minimal layouts show the phase's word by default; the ring does once the
// option is on. Each phase differs from its neighbours over at least 0.1 % of the screen at
// 3:1 or more, through either simulation, light and dark.
TEST(ColourVision, NeighbouringPhasesDifferVisiblyWithoutColour)
{
    struct Case {
        const char* layout;
        const char* options;
    };
    const Case cases[] = {{"digits", "{}"}, {"minimal", "{}"}, {"ring", R"({"phase_words":true})"}};
    for (const Case& c : cases) {
        for (const char* mode : {"light", "dark"}) {
            SCOPED_TRACE(std::string(c.layout) + " " + mode);
            const std::vector<QImage> frames = renderPhases(c.layout, c.options, mode);
            ASSERT_EQ(frames.size(), std::size(kPhases));
            for (const auto& [name, matrix] : {std::pair{"deuteranopia", &kDeuteranopia}, std::pair{"protanopia", &kProtanopia}}) {
                std::vector<QImage> seen;
                for (const QImage& frame : frames)
                    seen.push_back(simulateImage(frame, *matrix));
                for (const auto& [a, b] : kNeighbours) {
                    const double share = visiblyDifferentShare(seen[a], seen[b]);
                    EXPECT_GE(share, kVisibleShare) << name << ": " << kPhases[a].name << " and " << kPhases[b].name
                                            << " differ visibly over " << share * 100 << " % of the screen";
                }
            }
        }
    }
}

// What the words mend: without them, the final moments and overtime wear the same colours and,
// at the same digits, cannot be told apart at all.
TEST(ColourVision, WithoutTheWordsFinalAndOvertimeLookAlike)
{
    const std::vector<QImage> frames = renderPhases("ring", R"({"phase_words":false})", "light");
    ASSERT_EQ(frames.size(), std::size(kPhases));
    EXPECT_LT(visiblyDifferentShare(frames[2], frames[3]), kVisibleShare);
}
