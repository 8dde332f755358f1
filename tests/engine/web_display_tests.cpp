// The web display in a real browser (Debian's Chromium, headless, with a profile of its own)
// against the running server: it shows the timer, the titles and the message, follows commands,
// says "Reconnecting…" while the server is gone and comes back by itself, and says so when the
// schedule of its timer was deleted.
#include "engine/deleted_schedule.h"
#include "remote_fixture.h"
#include "support/headless_browser.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <set>

using namespace pacelark;
using pacelark::testing::HeadlessBrowser;
using pacelark::testing::RemoteFixture;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;
using Json = nlohmann::ordered_json;

namespace {

std::string text(HeadlessBrowser& browser, const char* id)
{
    // A missing element reads as empty text, and so does a result that is not a string, so polling
    // can go on while the page loads. An empty result therefore does not prove that the element
    // exists.
    const Json value = browser.evaluate(QStringLiteral("(document.getElementById('%1') || {}).textContent || ''").arg(id));
    return value.is_string() ? value.get<std::string>() : std::string();
}

std::string bodyData(HeadlessBrowser& browser, const char* name)
{
    const Json value = browser.evaluate(QStringLiteral("document.body.dataset.%1 || ''").arg(name));
    return value.is_string() ? value.get<std::string>() : std::string();
}

bool visible(HeadlessBrowser& browser, const char* id)
{
    // An element inside a hidden parent can keep its own display value but has no client
    // rectangles, hence the third condition. A missing element counts as not visible.
    const Json value = browser.evaluate(QStringLiteral(
        "(() => { const e = document.getElementById('%1'); if (!e) return false;"
        " const s = getComputedStyle(e); return s.display !== 'none' && s.visibility !== 'hidden'"
        " && e.getClientRects().length > 0; })()").arg(id));
    return value.is_boolean() && value.get<bool>();
}

int colourCount(const QImage& image)
{
    // Looks at every fourth pixel of every fourth row, a sixteenth of the image, which is enough
    // to tell a drawn page from a blank one.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

// Kept beside the test's other output, for a person to look at.
void keep(const QByteArray& png, const QString& name)
{
    QDir().mkpath(QStringLiteral("web_display"));
    QFile file(QStringLiteral("web_display/") + name);
    // A picture that cannot be saved is skipped without failing the test.
    if (file.open(QIODevice::WriteOnly))
        file.write(png);
}

}  // namespace

TEST(WebDisplay, ABrowserShowsTheTimerFollowsCommandsAndComesBackAfterTheServerWasGone)
{
    HeadlessBrowser browser;
    if (!browser.available())
        GTEST_SKIP() << "no headless browser here: " << browser.problem();
    RemoteFixture r;
    ASSERT_EQ(r.command("start").status, 200);
    ASSERT_EQ(r.command("message", {{"text", "Two minutes"}}).status, 200);

    ASSERT_TRUE(browser.navigate(QStringLiteral("http://127.0.0.1:%1/display/own001").arg(r.port)));
    ASSERT_TRUE(waitUntil([&] { return text(browser, "title") == "Welcome"; }, std::chrono::seconds(15)))
        << "title: " << text(browser, "title");
    EXPECT_TRUE(waitUntil([&] { return text(browser, "time") == "04:59" || text(browser, "time") == "04:58"; }))
        << "time: " << text(browser, "time");
    EXPECT_EQ(text(browser, "next"), "Next: Keynote");
    EXPECT_EQ(text(browser, "message"), "Two minutes");
    EXPECT_EQ(bodyData(browser, "phase"), "standard");
    EXPECT_FALSE(visible(browser, "reconnecting"));
    const QByteArray shot = browser.screenshot();
    keep(shot, "running.png");
    const QImage image = QImage::fromData(shot, "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(colourCount(image), 2) << "more than a blank page";

    // A command through the API changes what the page shows.
    ASSERT_EQ(r.command("next").status, 200);
    EXPECT_TRUE(waitUntil([&] { return text(browser, "title") == "Keynote"; })) << text(browser, "title");
    EXPECT_TRUE(waitUntil([&] { return text(browser, "time") == "10:00"; })) << text(browser, "time");
    ASSERT_EQ(r.command("message/hide").status, 200);
    EXPECT_TRUE(waitUntil([&] { return !visible(browser, "message"); }));

    // The server goes away: the page says so and counts on; it comes back by itself.
    state::readNotifier(*r.f.container, remoteControlProvider)->setEnabled(false);
    EXPECT_TRUE(waitUntil([&] { return visible(browser, "reconnecting"); }, std::chrono::seconds(10)));
    EXPECT_EQ(text(browser, "reconnecting"), "Reconnecting…");
    keep(browser.screenshot(), "reconnecting.png");
    state::readNotifier(*r.f.container, remoteControlProvider)->setEnabled(true);
    ASSERT_TRUE(waitUntil([&] { return state::read(*r.f.container, remoteControlProvider).running(); }));
    EXPECT_TRUE(waitUntil([&] { return !visible(browser, "reconnecting"); }, std::chrono::seconds(15)));
    ASSERT_EQ(r.command("start", {{"index", 2}}).status, 200);
    EXPECT_TRUE(waitUntil([&] {
        const std::string time = text(browser, "time");
        return text(browser, "title").empty() && (time == "01:00" || time == "00:59");
    }))
        << text(browser, "title") << " " << text(browser, "time");

    // The schedule of the timer is deleted: calm words instead of the digits, until the next start.
    announceDeletedSchedule(*r.f.container, {"own001", "s1"});
    EXPECT_TRUE(waitUntil([&] { return text(browser, "notice") == "This schedule was deleted." && !visible(browser, "time"); }))
        << text(browser, "notice");
    keep(browser.screenshot(), "schedule-deleted.png");
    ASSERT_EQ(r.command("start", {{"index", 0}}).status, 200);
    EXPECT_TRUE(waitUntil([&] { return visible(browser, "time") && !visible(browser, "notice"); }));
}
