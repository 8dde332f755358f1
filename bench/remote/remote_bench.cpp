// What remote control costs and how fast it is, against the real server over the embedded
// database, in one run:
//
// 1. Command to browser: an HTTP command (next / previous) to the moment the web display in
//    headless Chromium shows the new title, stamped in the page with its own clock (when the
//    title changed in the DOM, and at the next animation frame, when it is painted), on the
//    same system clock as the bench's stamp before the request. Baseline in the same run: a
//    WebSocket follower in this process (the server's push without any browser).
// 2. The server's CPU while N WebSocket followers (in a child process, so their CPU is not
//    counted) follow a running timer, asking the clock every 30 s as the web display does;
//    baseline: the same server with the timer running and nobody following. The followers share
//    one address, so this server leaves room for more than the usual 8 connections per address.
//
//   remote_bench [runs, default 3] [commands per run, default 40] [followers, default 50]
//                [seconds per CPU run, default 60]
#include "cloud_fixture.h"
#include "engine/remote/http_adapter.h"
#include "engine/remote/remote_control.h"
#include "engine/remote/remote_desk.h"
#include "services/remote/http/remote_server.h"
#include "support/headless_browser.h"
#include "support/http_client.h"
#include "support/temp_dirs.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QWebSocket>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace pacelark;
using namespace std::chrono_literals;
using pacelark::testing::CloudFixture;
using pacelark::testing::HeadlessBrowser;
using pacelark::testing::httpRequest;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;
using Json = nlohmann::ordered_json;

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Controller {
    Controller()
    {
        runTask(f.preferences->setString("controller_id", "own001"));
        f.put("controllers/own001/schedules/s1",
              {{"name", "Bench"},
               {"timers", Json::array({{{"name", "Welcome"}, {"duration", 3600000}},
                                       {{"name", "Keynote"}, {"duration", 3600000}}})}});
        runTask(f.preferences->setString("remote_control", R"({"enabled":true})"));
        sub = state::listen(*f.container, remoteControlProvider, [](auto*, auto&) {});
        waitUntil([&] { return state::read(*f.container, remoteControlProvider).running(); });
        const RemoteState remote = state::read(*f.container, remoteControlProvider);
        port = QUrl(QString::fromStdString(remote.baseUrls.front())).port();
        key = QByteArray::fromStdString("Bearer " + state::read(*f.container, controlKeyProvider)->current());
        waitUntil([&] { return get().json()["schedule"].is_object(); });
    }
    pacelark::testing::HttpResult get()
    {
        return httpRequest("GET", QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/controllers/own001").arg(port)));
    }
    int command(const QString& name)
    {
        return httpRequest("POST", QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/controllers/own001/%2").arg(port).arg(name)),
                           {}, {{"Authorization", key}}).status;
    }
    QUrl live() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/controllers/own001/live").arg(port)); }

    CloudFixture f;
    state::Subscription sub;
    int port = 0;
    QByteArray key;
};

struct LatencyRun {
    std::vector<double> domMs, paintMs, followerMs;
};

const char* kObserver = R"JS(
(() => {
  window.__marks = [];
  const title = document.getElementById('title');
  new MutationObserver(() => {
    const mark = {text: title.textContent, changed: performance.timeOrigin + performance.now(), painted: null};
    window.__marks.push(mark);
    requestAnimationFrame(() => { mark.painted = performance.timeOrigin + performance.now(); });
  }).observe(title, {childList: true, characterData: true, subtree: true});
  return true;
})()
)JS";

bool measureLatency(Controller& c, HeadlessBrowser& browser, int commands, LatencyRun& run)
{
    QWebSocket follower;
    std::vector<std::pair<std::string, double>> pushes;
    QObject::connect(&follower, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const double at = wallMs();
        const Json message = Json::parse(text.toStdString(), nullptr, false);
        if (message.is_object() && message.value("type", "") == "state" && message["cues"]["title"].is_string())
            pushes.emplace_back(message["cues"]["title"].get<std::string>(), at);
    });
    follower.open(c.live());
    if (!waitUntil([&] { return follower.state() == QAbstractSocket::ConnectedState; }))
        return false;
    c.command("start");
    browser.navigate(QStringLiteral("http://127.0.0.1:%1/display/own001").arg(c.port));
    if (!waitUntil([&] { return browser.evaluate("(document.getElementById('title')||{}).textContent") == "Welcome"; }, 15s)) {
        std::printf("the page shows %s\n", browser.evaluate("document.body.innerText").dump().c_str());
        return false;
    }
    if (browser.evaluate(kObserver) != true) {
        std::printf("the page's observer did not start\n");
        return false;
    }
    int seen = 0;
    for (int i = 0; i < commands; ++i) {
        const bool forward = i % 2 == 0;
        const std::string expected = forward ? "Keynote" : "Welcome";
        const std::size_t pushed = pushes.size();
        const double sent = wallMs();
        c.command(forward ? "next" : "previous");
        Json mark;
        // Each command looks only past the mark the last one found (the lookup changes nothing:
        // a wait may ask it again).
        const QString find = QStringLiteral(
            "(() => { const i = window.__marks.findIndex((m, at) => at >= %2 && m.text === '%1' && m.painted !== null);"
            " return i < 0 ? null : Object.assign({index: i}, window.__marks[i]); })()")
                                 .arg(QString::fromStdString(expected))
                                 .arg(seen);
        waitUntil([&] {
            mark = browser.evaluate(find);
            return mark.is_object();
        }, 5s);
        waitUntil([&] { return pushes.size() > pushed; }, 5s);
        if (!mark.is_object() || mark["text"] != expected || pushes.size() <= pushed) {
            std::printf("command %d: page mark %s, %zu pushes, marks %s, title %s\n", i, mark.dump().c_str(), pushes.size() - pushed,
                        browser.evaluate("JSON.stringify(window.__marks)").dump().c_str(),
                        browser.evaluate("document.getElementById('title').textContent").dump().c_str());
            return false;
        }
        seen = mark["index"].get<int>() + 1;
        run.domMs.push_back(mark["changed"].get<double>() - sent);
        run.paintMs.push_back(mark["painted"].get<double>() - sent);
        run.followerMs.push_back(pushes[pushed].second - sent);
        waitUntil([] { return false; }, 50ms);  // not back to back
    }
    return true;
}

// The followers' process: opens `count` WebSockets at `url`, asks the clock every 30 s on each,
// and runs until killed.
int runFollowers(int count, const QUrl& url)
{
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    int following = 0;
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QWebSocket>();
        // Says when every follower has its first state, so that the measured window holds them all.
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [&, seen = false](const QString& text) mutable {
            if (seen || !text.contains(QStringLiteral("\"type\":\"state\"")))
                return;
            seen = true;
            if (++following == count) {
                std::printf("following %d\n", following);
                std::fflush(stdout);
            }
        });
        socket->open(url);
        sockets.push_back(std::move(socket));
    }
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        for (auto& socket : sockets)
            socket->sendTextMessage(QStringLiteral(R"({"type":"clock","sent":%1})").arg(QDateTime::currentMSecsSinceEpoch()));
    });
    clock.start(30000);
    return QCoreApplication::exec();
}

// The followers all come from this computer's one address, which the server's usual bounds hold
// to 8 connections: a server of the same desk with room for them stands in for a venue of devices.
struct RoomyServer {
    explicit RoomyServer(Controller& c)
        : desk(std::make_shared<RemoteDesk>(*c.f.container, state::read(*c.f.container, controlKeyProvider))), adapter(desk)
    {
        desk->start();
        remote::HttpLimits limits;
        limits.peers.connections = {256, 256};
        server = std::make_unique<remote::RemoteServer>(adapter, std::vector<QHostAddress>{QHostAddress(QHostAddress::LocalHost)}, 0,
                                                        limits);
    }
    QUrl live() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/controllers/own001/live").arg(server->port())); }
    std::shared_ptr<RemoteDesk> desk;
    HttpAdapter adapter;
    std::unique_ptr<remote::RemoteServer> server;
};

double serverCpuPerSecond(RoomyServer& roomy, int followers, int seconds)
{
    QProcess children;
    if (followers > 0) {
        children.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--followers"), QString::number(followers), roomy.live().toString()});
        children.waitForStarted();
        QByteArray said;
        if (!waitUntil([&] {
                said += children.readAllStandardOutput();
                return said.contains("following");
            }, 20s)) {
            std::printf("the followers did not all connect: %s\n", said.constData());
            children.kill();
            children.waitForFinished();
            return -1;
        }
    }
    const double cpu0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    // The event loop itself, not a polling wait, so that only the server's own work counts.
    QEventLoop loop;
    QTimer::singleShot(std::chrono::seconds(seconds), &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = cpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (followers > 0) {
        children.kill();
        children.waitForFinished();
    }
    return cpu / wall;
}

void printLine(const char* what, const std::vector<double>& values, const char* format = "%.2f")
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    std::printf("  %-58s ", what);
    if (sorted.empty()) {
        std::printf("(none)\n");
        return;
    }
    std::printf(format, sorted.front());
    std::printf(" / ");
    std::printf(format, sorted[sorted.size() / 2]);
    std::printf(" / ");
    std::printf(format, sorted.back());
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::string(argv[1]) == "--followers") {
        QCoreApplication app(argc, argv);
        return runFollowers(std::atoi(argv[2]), QUrl(QString::fromLocal8Bit(argv[3])));
    }
    pacelark::testing::isolateUserDirectories();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int commands = argc > 2 ? std::max(2, std::atoi(argv[2])) : 40;
    const int followers = argc > 3 ? std::max(1, std::atoi(argv[3])) : 50;
    const int seconds = argc > 4 ? std::max(5, std::atoi(argv[4])) : 60;

    Controller controller;
    std::vector<double> domP50, domP95, paintP50, paintP95, followerP50, followerP95;
    {
        HeadlessBrowser browser;
        if (!browser.available()) {
            std::printf("no headless browser: %s\n", browser.problem().c_str());
        } else {
            for (int r = 0; r < runs; ++r) {
                LatencyRun run;
                if (!measureLatency(controller, browser, commands, run)) {
                    std::printf("run %d: the page did not follow\n", r + 1);
                    continue;
                }
                domP50.push_back(percentile(run.domMs, 0.5));
                domP95.push_back(percentile(run.domMs, 0.95));
                paintP50.push_back(percentile(run.paintMs, 0.5));
                paintP95.push_back(percentile(run.paintMs, 0.95));
                followerP50.push_back(percentile(run.followerMs, 0.5));
                followerP95.push_back(percentile(run.followerMs, 0.95));
            }
        }
    }
    std::vector<double> idleCpu, followedCpu;
    {
        // Only this server listens while the CPU is measured.
        state::readNotifier(*controller.f.container, remoteControlProvider)->setEnabled(false);
        waitUntil([&] { return !state::read(*controller.f.container, remoteControlProvider).running(); });
        RoomyServer roomy(controller);
        for (int r = 0; r < runs; ++r) {
            idleCpu.push_back(serverCpuPerSecond(roomy, 0, std::max(5, seconds / 3)));
            followedCpu.push_back(serverCpuPerSecond(roomy, followers, seconds));
        }
    }

    std::printf("remote control (%d runs, %d commands each; min / median / max of the runs)\n", runs, commands);
    printLine("command to browser, title in the DOM, p50 ms", domP50);
    printLine("command to browser, title in the DOM, p95 ms", domP95);
    printLine("command to browser, next frame (painted), p50 ms", paintP50);
    printLine("command to browser, next frame (painted), p95 ms", paintP95);
    printLine("baseline: command to a WebSocket follower's push, p50 ms", followerP50);
    printLine("baseline: command to a WebSocket follower's push, p95 ms", followerP95);
    char label[96];
    std::snprintf(label, sizeof label, "server CPU s/s, %d followers of a running timer, %d s", followers, seconds);
    printLine(label, followedCpu, "%.4f");
    printLine("baseline: server CPU s/s, running timer, nobody following", idleCpu, "%.4f");
    return 0;
}
