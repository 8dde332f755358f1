// Where the main window comes back: its stored form, and fitting a stored place to the
// screens there are at the next start.
#include "app/window_placement.h"

#include <gtest/gtest.h>

namespace pacelark {

// For readable failures.
void PrintTo(const WindowPlacement& p, std::ostream* out)
{
    const QRect& g = p.geometry;
    *out << p.screen.toStdString() << " " << g.x() << "," << g.y() << " " << g.width() << "x" << g.height()
         << (p.maximized ? " maximised" : "") << (p.fullScreen ? " full screen" : "");
}

}  // namespace pacelark

using namespace pacelark;

namespace {

// A laptop panel (primary, with a bar at the top) and a monitor to its right.
const std::vector<ScreenArea> kScreens{{"eDP-1", QRect(0, 32, 1920, 1048)}, {"HDMI-1", QRect(1920, 0, 2560, 1440)}};
const QSize kMinimum(360, 480);

}  // namespace

TEST(WindowPlacement, StoredFormReadsBackAndBadTextReadsAsNothing)
{
    const WindowPlacement placement{"HDMI-1", QRect(2000, 100, 1024, 720), true};
    EXPECT_EQ(parsePlacement(placementText(placement)), placement);
    EXPECT_EQ(placementText(placement).find("full_screen"), std::string::npos) << "left out while off";
    const WindowPlacement fullScreen{"HDMI-1", QRect(2000, 100, 1024, 720), false, true};
    EXPECT_EQ(parsePlacement(placementText(fullScreen)), fullScreen);
    // A text of an earlier version, and one whose member is of another type, read as not full screen.
    EXPECT_EQ(parsePlacement(R"({"screen":"HDMI-1","x":2000,"y":100,"width":1024,"height":720,"maximized":true})"),
              placement);
    EXPECT_EQ(parsePlacement(
                  R"({"screen":"HDMI-1","x":2000,"y":100,"width":1024,"height":720,"maximized":true,"full_screen":1})"),
              placement);
    for (const char* bad : {"", "nonsense", "[]", R"({"x":1,"y":2,"width":3})", R"({"x":1,"y":2,"width":0,"height":5})",
                            R"({"x":"1","y":2,"width":3,"height":4})", R"({"x":1e12,"y":2,"width":3,"height":4})"})
        EXPECT_EQ(parsePlacement(bad), std::nullopt) << bad;
}

TEST(WindowPlacement, FitsTheStoredPlaceToTheScreensThereAreNow)
{
    const struct {
        const char* what;
        WindowPlacement saved;
        WindowPlacement expected;
    } cases[] = {
        {"its screen is there: it comes back as it was",
         {"HDMI-1", QRect(2100, 200, 1024, 720), true}, {"HDMI-1", QRect(2100, 200, 1024, 720), true}},
        {"its screen is gone: centred on the primary screen",
         {"DP-2", QRect(5000, 300, 1000, 600), false}, {"eDP-1", QRect(460, 256, 1000, 600), false}},
        {"no screen name: the primary screen",
         {"", QRect(10, 40, 800, 600), false}, {"eDP-1", QRect(560, 256, 800, 600), false}},
        {"hanging off the screen's edge: moved back in",
         {"eDP-1", QRect(1500, -200, 800, 600), false}, {"eDP-1", QRect(1120, 32, 800, 600), false}},
        {"under the top bar: moved below it", {"eDP-1", QRect(100, 0, 800, 600), false},
         {"eDP-1", QRect(100, 32, 800, 600), false}},
        {"larger than its screen now: as large as the screen",
         {"eDP-1", QRect(0, 32, 2560, 1440), false}, {"eDP-1", QRect(0, 32, 1920, 1048), false}},
        {"full screen on its screen: full screen there again",
         {"HDMI-1", QRect(2100, 200, 1024, 720), false, true}, {"HDMI-1", QRect(2100, 200, 1024, 720), false, true}},
        {"full screen on a screen that is gone: a normal window on the primary",
         {"DP-2", QRect(5000, 300, 1000, 600), true, true}, {"eDP-1", QRect(460, 256, 1000, 600), true, false}},
        {"smaller than the window allows: the least size",
         {"HDMI-1", QRect(2000, 100, 100, 50), false}, {"HDMI-1", QRect(2000, 100, 360, 480), false}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitPlacement(c.saved, kScreens, kMinimum), c.expected) << c.what;
}

TEST(WindowPlacement, AFirstWindowIsCentredOnThePrimaryScreenAndNoLargerThanItsFreeArea)
{
    // A small panel with a bar at the top: 1024×640, of which 1024×608 are free.
    const std::vector<ScreenArea> small{{"LVDS-1", QRect(0, 32, 1024, 608)}, {"HDMI-1", QRect(1024, 0, 2560, 1440)}};
    EXPECT_EQ(firstPlacement(QSize(1024, 720), small, kMinimum), (WindowPlacement{"LVDS-1", QRect(0, 32, 1024, 608)}));
    EXPECT_EQ(firstPlacement(QSize(800, 500), small, kMinimum), (WindowPlacement{"LVDS-1", QRect(112, 86, 800, 500)}));
}
