#include "app_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QThread>

#include <unistd.h>

#include <stdexcept>

namespace pacelark::e2e {
namespace {

constexpr int kPollMs = 50;

// Calls `done` every kPollMs until it holds or `timeout` passes; returns whether it held.
bool pollUntil(std::chrono::milliseconds timeout, const std::function<bool()>& done)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (true) {
        if (done())
            return true;
        if (elapsed.elapsed() >= timeout.count())
            return false;
        QThread::msleep(kPollMs);
    }
}

QByteArray readProcFile(qint64 pid, const char* name)
{
    QFile file(QString("/proc/%1/%2").arg(pid).arg(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

qint64 monotonicNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Selector Selector::in(QString scope, int scopeIndex, QString name, int index)
{
    Selector s(std::move(name), index);
    s.within = std::move(scope);
    s.withinIndex = scopeIndex;
    return s;
}

Selector Selector::inWindow(QString windowName) const
{
    Selector s = *this;
    s.window = std::move(windowName);
    return s;
}

QString Selector::describe() const
{
    QString text = QString("%1 #%2").arg(name).arg(index);
    if (!within.isEmpty())
        text += QString(" in %1 #%2").arg(within).arg(withinIndex);
    if (!window.isEmpty())
        text += " in the window " + window;
    return text;
}

AppProcess::AppProcess(QString label, AppSetup setup) : label_(std::move(label)), setup_(std::move(setup))
{
    QDir().mkpath(setup_.root);
    socketPath_ = setup_.root + "/automation.sock";
    logPath_ = setup_.root + "/app.log";
}

AppProcess::~AppProcess()
{
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

void AppProcess::start()
{
    auto environment = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"data", "config", "home", "cache"})
        QDir().mkpath(setup_.root + "/" + folder);
    environment.insert("XDG_DATA_HOME", setup_.root + "/data");
    environment.insert("XDG_CONFIG_HOME", setup_.root + "/config");
    environment.insert("XDG_CACHE_HOME", setup_.root + "/cache");
    environment.insert("HOME", setup_.root + "/home");
    environment.insert("PACELARK_AUTOMATION_SOCKET", socketPath_);
    environment.remove("FIRESTORE_EMULATOR_HOST");
    environment.remove("PACELARK_DATABASE_FILE");
    if (setup_.emulator)
        environment.insert("FIRESTORE_EMULATOR_HOST", QString::fromStdString(*setup_.emulator));
    if (setup_.databaseFile)
        environment.insert("PACELARK_DATABASE_FILE", *setup_.databaseFile);
    if (setup_.clockSkew.count() != 0)
        environment.insert("PACELARK_TEST_CLOCK_SKEW_MS", QString::number(setup_.clockSkew.count()));
    else
        environment.remove("PACELARK_TEST_CLOCK_SKEW_MS");
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", setup_.systemBus.value_or("unix:path=" + setup_.root + "/no-system-bus"));
    if (!environment.contains("QT_QPA_PLATFORM") && !environment.contains("DISPLAY"))
        environment.insert("QT_QPA_PLATFORM", "offscreen");

    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(environment);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(logPath_, QIODevice::Append);
    startedNs_ = monotonicNowNs();
    process_->start(QStringLiteral(PACELARK_E2E_APP), {});
    if (!process_->waitForStarted(10000))
        fail("the app did not start: " + process_->errorString());

    const bool connected = pollUntil(kWait, [this] {
        if (process_->state() == QProcess::NotRunning)
            fail("the app ended during start-up");
        socket_ = std::make_unique<QLocalSocket>();
        socket_->connectToServer(socketPath_);
        return socket_->waitForConnected(200);
    });
    if (!connected)
        fail("the app's automation socket did not open");
}

void AppProcess::quit()
{
    if (!running())
        return;
    request({{"op", "quit"}});
    if (!process_->waitForFinished(15000))
        fail("the app did not quit");
    if (process_->exitStatus() != QProcess::NormalExit || process_->exitCode() != 0)
        fail(QString("the app ended with code %1").arg(process_->exitCode()));
    socket_.reset();
}

bool AppProcess::running() const
{
    return process_ && process_->state() == QProcess::Running;
}

qint64 AppProcess::pid() const
{
    return process_ ? process_->processId() : 0;
}

QJsonObject AppProcess::request(QJsonObject request)
{
    if (!socket_ || socket_->state() != QLocalSocket::ConnectedState)
        fail("not connected to the app");
    socket_->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    if (!socket_->waitForBytesWritten(5000))
        fail("cannot send to the app");
    while (!socket_->canReadLine()) {
        if (!socket_->waitForReadyRead(15000))
            fail("the app did not answer " + request.value("op").toString());
    }
    const QJsonObject reply = QJsonDocument::fromJson(socket_->readLine()).object();
    if (!reply.value("ok").toBool())
        fail(request.value("op").toString() + ": " + reply.value("error").toString());
    return reply;
}

namespace {

QJsonObject selectorRequest(const char* op, const Selector& s)
{
    QJsonObject r{{"op", op}, {"name", s.name}, {"index", s.index}};
    if (!s.within.isEmpty()) {
        r["within"] = s.within;
        r["withinIndex"] = s.withinIndex;
    }
    if (!s.window.isEmpty())
        r["window"] = s.window;
    return r;
}

bool sameRect(const QJsonObject& a, const QJsonObject& b)
{
    for (const char* k : {"x", "y", "width", "height"}) {
        if (a.value(k).toDouble() != b.value(k).toDouble())
            return false;
    }
    return true;
}

}  // namespace

QJsonObject AppProcess::waitFor(const Selector& selector, Ms timeout)
{
    QJsonObject last;
    QJsonObject settled;
    const bool found = pollUntil(timeout, [&] {
        const QJsonObject now = request(selectorRequest("find", selector));
        if (!now.value("found").toBool()) {
            last = {};
            return false;
        }
        const bool still = !last.isEmpty() && sameRect(now, last);
        last = now;
        settled = now;
        return still;
    });
    if (!found)
        fail("waited in vain for " + selector.describe());
    return settled;
}

bool AppProcess::isVisible(const Selector& selector)
{
    return request(selectorRequest("find", selector)).value("found").toBool();
}

int AppProcess::count(const QString& name)
{
    return request(selectorRequest("find", Selector(name))).value("count").toInt();
}

void AppProcess::waitForCount(const QString& name, int expected, Ms timeout)
{
    if (!pollUntil(timeout, [&] { return count(name) == expected; }))
        fail(QString("expected %1 × %2, see %3").arg(expected).arg(name).arg(count(name)));
}

qint64 AppProcess::click(const Selector& selector, Ms timeout)
{
    if (!pollUntil(timeout, [&] { return waitFor(selector, timeout).value("enabled").toBool(); }))
        fail(selector.describe() + " stayed disabled");
    return static_cast<qint64>(request(selectorRequest("click", selector)).value("ns").toDouble());
}

QString AppProcess::read(const Selector& selector, const QString& property)
{
    auto r = selectorRequest("read", selector);
    r["prop"] = property;
    return request(r).value("value").toString();
}

AppClock AppProcess::clock()
{
    const auto ours = [] {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    };
    const qint64 asked = ours();
    const QJsonObject answer = request({{"op", "clock"}});
    const qint64 answered = ours();
    return {static_cast<qint64>(answer.value("now").toDouble()), static_cast<qint64>(answer.value("local").toDouble()),
            asked, answered};
}

QString AppProcess::waitForValue(const Selector& selector, const QString& property,
                                 const std::function<bool(const QString&)>& accept, Ms timeout, const QString& what)
{
    QString last = "<not visible>";
    const bool accepted = pollUntil(timeout, [&] {
        if (!isVisible(selector))
            return false;
        last = read(selector, property);
        return accept(last);
    });
    if (accepted)
        return last;
    fail(QString("%1.%2 never became %3; last %4")
             .arg(selector.describe(), property, what.isEmpty() ? "what was awaited" : what, last));
}

void AppProcess::type(const QString& text)
{
    request({{"op", "keys"}, {"text", text}});
}

void AppProcess::key(const QString& name)
{
    request({{"op", "key"}, {"key", name}});
}

QString AppProcess::route()
{
    return request({{"op", "route"}}).value("location").toString();
}

void AppProcess::waitForFocus(const QString& name, Ms timeout)
{
    QString last;
    if (!pollUntil(timeout, [&] { return (last = request({{"op", "focus"}}).value("name").toString()) == name; }))
        fail("the keyboard focus stayed on \"" + last + "\", not " + name);
}

QString AppProcess::focusedName()
{
    return request({{"op", "focus"}}).value("name").toString();
}

QString AppProcess::waitForRoute(const std::function<bool(const QString&)>& accept, Ms timeout)
{
    QString last;
    if (pollUntil(timeout, [&] { return accept(last = route()); }))
        return last;
    fail("the app stayed at " + last);
}

double AppProcess::cpuSeconds() const
{
    // Fields after the command name (which may hold spaces): utime and stime are 14th and 15th.
    const QByteArray stat = readProcFile(pid(), "stat");
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long peakRssKbOf(qint64 pid)
{
    for (const QByteArray& line : readProcFile(pid, "status").split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

long AppProcess::peakRssKb() const
{
    return peakRssKbOf(pid());
}

QString AppProcess::logTail(int lines) const
{
    QFile file(logPath_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList all = QString::fromUtf8(file.readAll()).split('\n');
    return all.mid(std::max<qsizetype>(0, all.size() - lines)).join('\n');
}

void AppProcess::screenshot(const QString& file)
{
    request({{"op", "grab"}, {"file", file}});
}

void AppProcess::fail(const QString& what)
{
    // What the window showed when it went wrong, unless talking to the app is what failed.
    QString shot;
    if (!failing_ && running()) {
        failing_ = true;
        try {
            // Kept past the test's temporary folders when PACELARK_E2E_ARTIFACTS names a folder.
            const QString folder = qEnvironmentVariable("PACELARK_E2E_ARTIFACTS", setup_.root);
            QDir().mkpath(folder);
            shot = folder + "/" + label_ + "-failure.png";
            screenshot(shot);
            shot = "\nscreenshot: " + shot;
        } catch (const std::exception&) {
            shot.clear();
        }
        failing_ = false;
    }
    throw std::runtime_error(
        QString("[%1] %2%3\n--- %1 log ---\n%4").arg(label_, what, shot, logTail()).toStdString());
}

}  // namespace pacelark::e2e
