#pragma once

#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pacelark::e2e {

// What to find in the window: the `index`-th visible item called `name` in reading order,
// optionally only inside the `withinIndex`-th visible item called `within`, in the root window
// or in the top-level window whose object name is `window`.
struct Selector {
    QString name;
    int index = 0;
    QString within;
    int withinIndex = 0;
    QString window;

    Selector(const char* n) : name(n) {}  // NOLINT: a bare name reads best at call sites
    Selector(QString n, int i = 0) : name(std::move(n)), index(i) {}
    static Selector in(QString scope, int scopeIndex, QString name, int index = 0);
    // The same item in another top-level window of the app.
    Selector inWindow(QString windowName) const;
    QString describe() const;
};

// Where one app process keeps its data, and which database it talks to.
struct AppSetup {
    QString root;                          // a private folder: XDG data, config and HOME live here
    std::optional<std::string> emulator;   // FIRESTORE_EMULATOR_HOST
    std::optional<QString> databaseFile;   // PACELARK_DATABASE_FILE (embedded database)
    // DBUS_SYSTEM_BUS_ADDRESS: where discovery finds its DNS-SD service. Without one the app
    // has no system bus, so nothing of the machine's own network leaks into a test.
    std::optional<QString> systemBus;
    // How far the app's own clock is set off from this computer's (PACELARK_TEST_CLOCK_SKEW_MS).
    std::chrono::milliseconds clockSkew{0};
};

// The app's clocks at one moment, microseconds since the epoch: the one it counts on
// (corrected to its database's) and its own, read between two readings of this process's clock.
struct AppClock {
    qint64 now = 0;
    qint64 local = 0;
    qint64 askedAt = 0;
    qint64 answeredAt = 0;

    // How far the app's clock is from this process's, and how exactly that is known.
    qint64 gapUs() const { return now - (askedAt + answeredAt) / 2; }
    qint64 localGapUs() const { return local - (askedAt + answeredAt) / 2; }
    qint64 boundUs() const { return (answeredAt - askedAt + 1) / 2; }
};

// One running instance of the app built with its automation socket, driven from the test's
// process. All waits poll the app; failures throw std::runtime_error naming what was awaited
// and the end of the app's log.
class AppProcess {
public:
    using Ms = std::chrono::milliseconds;
    static constexpr Ms kWait{20000};

    AppProcess(QString label, AppSetup setup);
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    // Starts the process and connects to it; `startedNs` is the monotonic time just before.
    void start();
    // Asks the app to quit and waits until it has ended normally.
    void quit();
    bool running() const;
    qint64 pid() const;
    qint64 startedNs() const { return startedNs_; }
    const QString& label() const { return label_; }

    // One request; throws if the app answers with a failure.
    QJsonObject request(QJsonObject request);

    // Waits until the item is visible and has stopped moving (page transitions run).
    QJsonObject waitFor(const Selector& selector, Ms timeout = kWait);
    bool isVisible(const Selector& selector);
    int count(const QString& name);
    // Waits until exactly `expected` visible items are called `name`.
    void waitForCount(const QString& name, int expected, Ms timeout = kWait);
    // Waits for the item, then clicks its centre; returns the monotonic time of the release.
    qint64 click(const Selector& selector, Ms timeout = kWait);
    QString read(const Selector& selector, const QString& property);
    AppClock clock();
    // Waits until the property's text satisfies `accept`; returns that text.
    QString waitForValue(const Selector& selector, const QString& property,
                         const std::function<bool(const QString&)>& accept, Ms timeout = kWait,
                         const QString& what = {});
    void type(const QString& text);
    // Waits until the item with the keyboard focus is called `name`.
    void waitForFocus(const QString& name, Ms timeout = kWait);
    // The name of the item with the keyboard focus now (empty for none).
    QString focusedName();
    void key(const QString& name);
    QString route();
    QString waitForRoute(const std::function<bool(const QString&)>& accept, Ms timeout = kWait);

    // CPU seconds (user + system) the process has used so far.
    double cpuSeconds() const;
    // Peak resident memory in KiB.
    long peakRssKb() const;
    // Saves what the window shows as an image.
    void screenshot(const QString& file);
    // The last lines the app printed.
    QString logTail(int lines = 30) const;

    [[noreturn]] void fail(const QString& what);

private:
    QString label_;
    AppSetup setup_;
    QString socketPath_;
    QString logPath_;
    std::unique_ptr<QProcess> process_;
    std::unique_ptr<QLocalSocket> socket_;
    qint64 startedNs_ = 0;
    bool failing_ = false;
};

qint64 monotonicNowNs();
// Peak resident memory of a running process in KiB (VmHWM), 0 if it cannot be read.
long peakRssKbOf(qint64 pid);

}  // namespace pacelark::e2e
