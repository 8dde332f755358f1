#pragma once

#include <QJsonObject>
#include <QLocalServer>
#include <QPointer>
#include <QQuickWindow>

#include <atomic>
#include <mutex>
#include <vector>

namespace pacelark::e2e {

// Lets a test or benchmark drive the app from another process the way a user does: it finds
// items by object name, clicks them and types into the window through the platform's input
// path, reads properties, and reports when frames reach the screen. Speaks newline-separated
// JSON objects over a local socket that only this user can open.
//
// Requests: {"op": ...} with
//   find   {name, index?, within?, withinIndex?}  -> {found, count, x, y, width, height, enabled}
//   (every request that looks into a window may add {window}: the object name of another
//   top-level window of the app, e.g. the second-screen window; the root window by default)
//   click  (selector as for find)                 -> {ns}  (monotonic time of the release)
//   read   (selector) + {prop}                    -> {value}
//   keys   {text} | key {key: "Tab", "Ctrl+Shift+R"} -> {}
//   focus                                         -> {name, type}  of the item with the keyboard focus
//   route                                         -> {location}
//   info                                          -> {graphicsApi}  ("software", "opengl", ...)
//   watch  (selector) + {prop}                    -> {}    frames that show a new value are logged
//   frames                                        -> {events: [{value, ns}], firstFrameNs}
//   grab   {file}                                 -> {}    the window's contents as an image
//   quit                                          -> {}    the app ends its event loop
// Every reply carries "ok"; failures carry "error".
class AutomationServer : public QObject {
    Q_OBJECT
public:
    AutomationServer(QQuickWindow* window, QObject* router, QObject* parent = nullptr);
    // Listens at `socketPath` (a file path); returns false with a reason on stderr.
    bool listen(const QString& socketPath);

private slots:
    void onWatchedChanged();

private:
    QJsonObject handle(const QJsonObject& request);
    // The window a request addresses, or null with `error` set.
    QQuickWindow* windowOf(const QJsonObject& request, QString& error) const;
    QObject* resolve(const QJsonObject& request, QString& error, int* count = nullptr) const;
    QJsonObject click(const QJsonObject& request);
    QJsonObject watch(const QJsonObject& request);
    QJsonObject takeFrames();
    void followFrames(QQuickWindow* window);
    void onAfterSynchronizing(QQuickWindow* window);
    void onFrameSwapped(QQuickWindow* window, bool root);

    QPointer<QQuickWindow> window_;
    QPointer<QObject> router_;
    QLocalServer server_;

    // The watched property; changes are noted on the GUI thread and stamped when the frame
    // that was synchronised after them is on screen (possibly on the render thread).
    QPointer<QObject> watched_;
    // The window whose frames show the watched value; read on render threads.
    std::atomic<QQuickWindow*> watchedWindow_{nullptr};
    std::vector<QPointer<QQuickWindow>> followed_;
    QByteArray watchedProperty_;
    std::mutex frameMutex_;
    QString changedValue_;
    bool changed_ = false;
    bool synced_ = false;
    QString syncedValue_;
    struct FrameEvent {
        QString value;
        qint64 ns;
    };
    std::vector<FrameEvent> events_;
    std::atomic<qint64> firstFrameNs_{0};
};

// Nanoseconds of the monotonic clock, comparable between processes on one machine.
qint64 monotonicNs();

}  // namespace pacelark::e2e
