// The display's layouts: each window shows the layout it chose (else its controller's default,
// else the ring), and every layout shows the phase the timer is in, at two window sizes.
#include "display_fixture.h"
#include "models/controller_model.h"
#include "services/branding/branding_model.h"
#include "themes/color/contrast.h"
#include "services/preferences/preference_keys.h"
#include "services/preferences/preferences_provider.h"
#include "support/event_loop.h"
#include "support/fake_clock.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <QMetaObject>
#include <gtest/gtest.h>

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::DisplayFixture;
using pacelark::testing::FakeClock;
using pacelark::testing::QmlScene;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

// The document of the controller these tests write to; the cues path is built from it, so it must
// stay defined first.
const std::string kDoc = "controllers/abc123";
const std::string kCues = kDoc + "/cues/live";

// What is left follows from the start time: 5 min started 1 min ago has 4 min left. No start is a
// timer not yet begun; a stop time as well makes it a paused one.
db::Json timer(Duration duration, std::optional<Instant> started = std::nullopt,
               std::optional<Instant> stopped = std::nullopt)
{
    return MTimerController(duration, std::nullopt, started, stopped).toMap();
}

// False both for an item that does not exist and for one hidden by itself or by a parent, so it
// can be polled while layouts change.
bool shows(const DisplayFixture& display, const char* name)
{
    QQuickItem* item = display.find(name);
    return item && item->isVisible();
}

// A missing item reads as empty text, so a wait can compare it before the layout has created it.
QString textOf(const DisplayFixture& display, const char* name)
{
    QQuickItem* item = display.find(name);
    return item ? item->property("text").toString() : QString();
}

}  // namespace

// The window's own choice wins over the controller's default, which wins over the ring; a name
// this version does not know is the ring. Choosing in the menu stores the choice for this
// window alone.
TEST(DisplayLayouts, EachWindowShowsItsChoiceElseTheControllersDefault)
{
    FakeClock clock;
    DisplayFixture display;
    display.cloud.put(kDoc, timer(5min, clock.now() - 1min));
    display.open("abc123", {1280, 720});
    ASSERT_TRUE(waitUntil([&] { return display.viewModel()->status() == AsyncStatus::Ready; }));
    EXPECT_EQ(display.viewModel()->layout(), "ring");
    EXPECT_TRUE(shows(display, "stageFace"));

    display.cloud.put(kCues, {{"display_layout", "clock"}});
    ASSERT_TRUE(waitUntil([&] { return shows(display, "clockLayout"); })) << "the controller's default";
    // Stronger than hidden: the ring's item must no longer be found, not just be invisible.
    EXPECT_FALSE(display.find("stageFace"));

    display.cloud.put(kCues, {{"display_layout", "hologram"}});
    ASSERT_TRUE(waitUntil([&] { return shows(display, "stageFace"); })) << "an unknown default is the ring";

    // The entry "page" is this window's; the other belongs to another window, and its "agenda"
    // must not appear here.
    runTask(state::readNotifier(*display.cloud.container, preferencesProvider(preference_keys::displayLayouts))
                ->set(R"({"second-screen/HDMI-1":"agenda","page":"minimal"})"));
    ASSERT_TRUE(waitUntil([&] { return shows(display, "minimalLayout"); })) << "this window's choice";

    QMetaObject::invokeMethod(display.find("displayMenuButton"), "clicked");
    QQuickItem* digitsItem = nullptr;
    // Looked up anew on each poll: the item may not exist until the menu has opened, and the
    // lambda leaves the found pointer in digitsItem for the call below.
    ASSERT_TRUE(waitUntil([&] { return (digitsItem = display.find("layoutItem_digits")) && digitsItem->isVisible(); }));
    QMetaObject::invokeMethod(digitsItem, "triggered");
    ASSERT_TRUE(waitUntil([&] { return shows(display, "digitsLayout"); }));
    // Compared as exact text. "page" now comes first though the string set above had it last, so
    // the order of keys in the written map matters here.
    EXPECT_EQ(display.stored(preference_keys::displayLayouts),
              std::optional<std::string>(R"({"page":"digits","second-screen/HDMI-1":"agenda"})"))
        << "the other window's choice kept";
}

// What each layout shows in each phase at a small window and at full HD: the digits (or the
// clock's timer), and the phase's word where the layout shows it by default.
TEST(DisplayLayouts, EveryLayoutShowsEachPhase)
{
    struct Phase {
        const char* name;
        db::Json record;
        db::Json cues;
        const char* digits;
        const char* word;
    };
    FakeClock clock;
    // The clock never advances in this test, so these records hold for every layout and size. 270
    // s of 300 leave 00:30; 250 s leave 50 s, inside the 60000 ms final threshold; 330 s are 30 s
    // over. Standard and paused share 04:00, so only the phase and its word tell them apart.
    const Phase phases[] = {
        {"standard", timer(5min, clock.now() - 1min), db::Json::object(), "04:00", "On time"},
        {"warning", timer(5min, clock.now() - 270s), db::Json::object(), "00:30", "Wrap up"},
        {"final", timer(5min, clock.now() - 250s), {{"final_threshold", 60000}}, "00:50", "Final"},
        {"overtime", timer(5min, clock.now() - 330s), db::Json::object(), "-00:30", "Overtime"},
        {"paused", timer(5min, clock.now() - 1min, clock.now()), db::Json::object(), "04:00", "Paused"},
    };
    struct Layout {
        const char* name;
        const char* item;
        const char* digits;
        bool wordByDefault;
    };
    // The digits and minimal layouts both name their text "displayDigits"; only the layout item in
    // the second column tells which of them is on screen.
    const Layout layouts[] = {{"ring", "stageFace", "displayTimer", false},
                              {"digits", "digitsLayout", "displayDigits", true},
                              {"clock", "clockLayout", "clockTimerText", false},
                              {"agenda", "agendaLayout", "agendaTimerText", false},
                              {"minimal", "minimalLayout", "displayDigits", true}};
    for (const QSize size : {QSize(640, 360), QSize(1920, 1080)}) {
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(std::string(layout.name) + " at " + std::to_string(size.width()));
            DisplayFixture display;
            display.store(preference_keys::displayLayouts, std::string(R"({"page":")") + layout.name + "\"}");
            display.cloud.put(kDoc, phases[0].record);
            display.open("abc123", size);
            ASSERT_TRUE(waitUntil([&] { return shows(display, layout.item); }));
            for (const Phase& phase : phases) {
                SCOPED_TRACE(phase.name);
                db::Json cues = {{"title", "Keynote"}, {"next_title", "Questions"}};
                cues.update(phase.cues);
                display.cloud.put(kCues, cues);
                display.cloud.put(kDoc, phase.record);
                // The first record was stored before the display opened, so the phase alone could
                // match before the cues have arrived; the title shows that they have.
                ASSERT_TRUE(waitUntil([&] {
                    return display.viewModel()->phase() == phase.name && display.viewModel()->title() == "Keynote";
                }));
                // A separate wait, as the phase can be right too early. From warning to final the
                // cues go first, and the 60 s threshold already makes the old record with 30 s
                // left final while the digits still say 00:30, not 00:50.
                ASSERT_TRUE(waitUntil([&] { return textOf(display, layout.digits) == phase.digits; }))
                    << textOf(display, layout.digits).toStdString();
                QQuickItem* word = display.find("displayPhaseWord");
                const bool wordShown = word && word->isVisible();
                // The ring says "Paused" inside itself.
                if (layout.wordByDefault) {
                    EXPECT_TRUE(wordShown);
                    EXPECT_EQ(word->property("text").toString(), phase.word);
                } else {
                    EXPECT_FALSE(wordShown);
                }
                if (std::string(layout.name) != "minimal") {
                    EXPECT_EQ(textOf(display, "displayTitle"), "Keynote");
                }
                QQuickItem* digits = display.find(layout.digits);
                // Kept outside the lambda so that a failure prints the last box measured.
                // contains() accepts a box touching the edge but refuses one of no size, so text
                // not yet laid out does not pass.
                QRectF box;
                // Once the layout has placed the new text.
                EXPECT_TRUE(waitUntil([&] {
                    box = digits->mapRectToScene(digits->boundingRect());
                    return QRectF(0, 0, size.width(), size.height()).contains(box);
                }))
                    << "on screen: " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
            }
            if (size.width() == 1920)
                QmlScene::saveShot(display.scene->grab(), QStringLiteral("display-layout-") + QString::fromLatin1(layout.name));
        }
    }
}

// A count-up entry, as the controller's cues say: the time since the start on every layout,
// never late without a limit, late past its limit with one.
TEST(DisplayLayouts, ACountUpTimerShowsTheTimeSinceItsStart)
{
    FakeClock clock;
    DisplayFixture display;
    display.store(preference_keys::displayLayouts, R"({"page":"digits"})");
    display.cloud.put(kCues, {{"timer_kind", "count_up"}});
    // 330 s since the start: counted up this is 05:30, where a countdown from 5 min would say
    // -00:30.
    display.cloud.put(kDoc, timer(5min, clock.now() - 330s));
    display.open("abc123", {1280, 720});
    ASSERT_TRUE(waitUntil([&] { return textOf(display, "displayDigits") == "05:30"; }))
        << textOf(display, "displayDigits").toStdString();
    EXPECT_EQ(display.viewModel()->phase(), "standard") << "no limit: never late";
    clock.advance(500ms);
    pacelark::testing::drainEvents();
    clock.advance(500ms);
    ASSERT_TRUE(waitUntil([&] { return textOf(display, "displayDigits") == "05:31"; }));

    // The same record, now at 331 s, is past its 300 s once the limit is on; only the cues change.
    display.cloud.put(kCues, {{"timer_kind", "count_up"}, {"count_up_limit", true}});
    ASSERT_TRUE(waitUntil([&] { return display.viewModel()->phase() == "overtime"; })) << "past its limit";
    EXPECT_EQ(textOf(display, "displayDigits"), "05:31") << "still counting up, no sign";
}

// The controller's branding: its background with text that reads on it while the timer is on
// time, the phases' own colours once it is late, its logo in the corner; a refused logo and no
// document look as without branding.
TEST(DisplayBranding, TheVenuesColoursAndLogoShowWhileTheTimerIsOnTime)
{
    FakeClock clock;
    DisplayFixture display;
    display.cloud.put(kDoc, timer(5min, clock.now() - 1min));
    display.open("abc123", {1280, 720});
    ASSERT_TRUE(waitUntil([&] { return display.viewModel()->status() == AsyncStatus::Ready; }));
    // Taken before there is a branding document; the last check compares against it.
    const QColor plain = display.page()->property("shownBackground").value<QColor>();
    EXPECT_FALSE(shows(display, "displayLogo"));

    QImage logo(120, 40, QImage::Format_RGB32);
    logo.fill(QColor("#E03010"));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    Branding branding;
    branding.background = QColor("#1A237E");
    branding.accent = QColor("#FFC107");
    // The logo must be a real image: withLogo returns a variant, and std::get throws if it holds
    // anything but a Branding.
    branding = std::get<Branding>(withLogo(branding, png));
    const std::string kBranding = kDoc + "/branding/current";
    display.cloud.put(kBranding, branding.toMap());
    ASSERT_TRUE(waitUntil([&] { return display.page()->property("shownBackground").value<QColor>() == QColor("#1A237E"); }));
    const QColor text = display.page()->property("shownForeground").value<QColor>();
    // 4.5:1 is the contrast WCAG asks of normal text; the branding above sets no text colour, so
    // the page has to find one that reaches it.
    EXPECT_GE(color::contrastRatio(text, QColor("#1A237E")), 4.5);
    ASSERT_TRUE(waitUntil([&] { return shows(display, "displayLogo"); }));
    QQuickItem* image = display.find("displayLogo");
    // Visible does not mean loaded: a QML Image can be visible while its source loads or after it
    // fails.
    EXPECT_TRUE(waitUntil([&] { return image->property("status").toInt() == 1; })) << "the logo is drawn (Image.Ready)";
    EXPECT_EQ(display.find("displayTimer")->property("ringColor").value<QColor>(), QColor("#FFC107"));
    QmlScene::saveShot(display.scene->grab(), "display-branded");

    display.cloud.put(kDoc, timer(5min, clock.now() - 330s));
    ASSERT_TRUE(waitUntil([&] { return display.viewModel()->phase() == "overtime"; }));
    EXPECT_NE(display.page()->property("shownBackground").value<QColor>(), QColor("#1A237E")) << "overtime keeps its colours";

    // Only the logo changes; both colours stay valid. So the plain background at the end shows
    // that one refused part drops the whole document, not just the picture.
    auto bad = branding.toMap();
    bad["logo"] = QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg"><image href="http://x/y.png"/></svg>)").toBase64().toStdString();
    bad["logo_type"] = "svg";
    display.cloud.put(kBranding, bad);
    ASSERT_TRUE(waitUntil([&] { return !shows(display, "displayLogo"); })) << "a refused logo is not shown";
    // Back on time first: in overtime the phase's own background shows, which would hide whether
    // the branding's is still in use.
    display.cloud.put(kDoc, timer(5min, clock.now() - 1min));
    ASSERT_TRUE(waitUntil([&] { return display.viewModel()->phase() == "standard"; }));
    // (Once the theme's fade from the overtime colours has ended.)
    EXPECT_TRUE(waitUntil([&] { return display.page()->property("shownBackground").value<QColor>() == plain; }))
        << "a refused document: no branding at all";
}

// Settings' branding of this device's controller: a bad colour or logo is refused with its
// reason and nothing is written; good ones reach the document that the displays follow.
TEST(DisplayBranding, SettingsWritesTheBrandingItsDisplaysShow)
{
    DisplayFixture display;
    runTask(display.cloud.preferences->setString("controller_id", "abc123"));
    display.cloud.put(kDoc, timer(5min));
    display.load("Item { BrandingViewModel { objectName: \"branding\" } }", {640, 480});
    QObject* branding = display.scene->find<QObject>("branding");
    ASSERT_NE(branding, nullptr);
    QString reason;
    // Until the stored id has been read, save() answers that there is none. Calling it again is
    // harmless here, as "#12" is refused each time.
    ASSERT_TRUE(waitUntil([&] {
        QMetaObject::invokeMethod(branding, "save", Q_RETURN_ARG(QString, reason), Q_ARG(QString, "#12"), Q_ARG(QString, ""));
        return reason != "This device has no controller id yet.";
    }));
    EXPECT_EQ(reason, "The branding's background colour is not of the form #RRGGBB.");

    QTemporaryDir dir;
    QFile text(dir.filePath("logo.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The name says PNG and the bytes do not, so a refusal must come from reading the content.
    text.write("a text file with an image's name");
    // QFile buffers writes; closing puts the bytes on disk before chooseLogo is given the path.
    text.close();
    QMetaObject::invokeMethod(branding, "chooseLogo", Q_ARG(QUrl, QUrl::fromLocalFile(text.fileName())));
    EXPECT_EQ(branding->property("problem").toString(), "The logo is not a PNG, JPEG or SVG image.");
    EXPECT_FALSE(branding->property("hasLogo").toBool());

    QFile svg(dir.filePath("logo.svg"));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><rect width="40" height="20"/></svg>)");
    svg.close();
    QMetaObject::invokeMethod(branding, "chooseLogo", Q_ARG(QUrl, QUrl::fromLocalFile(svg.fileName())));
    EXPECT_TRUE(branding->property("hasLogo").toBool());
    // The variable still holds the refusal from above, so the empty text expected next can only
    // come from this call.
    QMetaObject::invokeMethod(branding, "save", Q_RETURN_ARG(QString, reason), Q_ARG(QString, "#102030"),
                              Q_ARG(QString, "#ffcc00"));
    EXPECT_EQ(reason, "");
    std::optional<db::Json> stored;
    // The document may not be there yet when save() returns, so the database is polled.
    ASSERT_TRUE(waitUntil([&] {
        stored = runTask(display.cloud.database->get(*db::DocumentPath::parse(kDoc + "/branding/current")));
        return stored.has_value();
    }));
    EXPECT_EQ(stored->at("background"), "#102030");
    // Given as #ffcc00 and stored in capitals: compare with the stored form, not the typed one.
    EXPECT_EQ(stored->at("accent"), "#FFCC00");
    EXPECT_EQ(stored->at("logo_type"), "svg");
}
