#include "automation_server.h"

#include "features/core/quit_guard.h"
#include "utils/clock.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeySequence>
#include <QLocalSocket>
#include <QMetaProperty>
#include <QQuickItem>
#include <QSGRendererInterface>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace pacelark::e2e {
namespace {

struct Candidate {
    QObject* object;
    QQuickItem* host;  // the item itself, or the item that holds a non-visual object
};

// Whether a user can see the item: shown, not transparent, with an area inside the window.
bool userVisible(const QQuickItem* item, const QQuickWindow* window)
{
    if (!item->isVisible() || item->opacity() <= 0 || item->width() <= 0 || item->height() <= 0)
        return false;
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return scene.intersects(QRectF(0, 0, window->width(), window->height()));
}

void collect(QQuickItem* item, const QString& name, const QQuickWindow* window, std::vector<Candidate>& out)
{
    if (!userVisible(item, window))
        return;
    if (item->objectName() == name)
        out.push_back({item, item});
    for (QObject* child : item->children()) {
        if (!qobject_cast<QQuickItem*>(child) && child->objectName() == name)
            out.push_back({child, item});
    }
    for (QQuickItem* child : item->childItems())
        collect(child, name, window, out);
}

// Matches in reading order (top to bottom, then left to right), as a user would count them.
std::vector<Candidate> findVisible(QQuickItem* root, const QString& name, const QQuickWindow* window)
{
    std::vector<Candidate> found;
    for (QQuickItem* child : root->childItems())
        collect(child, name, window, found);
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        const QPointF pa = a.host->mapToScene(QPointF(0, 0));
        const QPointF pb = b.host->mapToScene(QPointF(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return found;
}

QJsonObject failure(const QString& error)
{
    return {{"ok", false}, {"error", error}};
}

QString valueText(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? "true" : "false";
    return value.toString();
}

QString graphicsApiName(QSGRendererInterface::GraphicsApi api)
{
    switch (api) {
    case QSGRendererInterface::Software:
        return "software";
    case QSGRendererInterface::OpenGL:
        return "opengl";
    case QSGRendererInterface::Vulkan:
        return "vulkan";
    case QSGRendererInterface::Direct3D11:
        return "direct3d11";
    case QSGRendererInterface::Metal:
        return "metal";
    default:
        return "other";
    }
}

}  // namespace

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

AutomationServer::AutomationServer(QQuickWindow* window, QObject* router, QObject* parent)
    : QObject(parent), window_(window), router_(router)
{
    followFrames(window);
    watchedWindow_ = window;
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                while (socket->canReadLine()) {
                    const QJsonObject request = QJsonDocument::fromJson(socket->readLine()).object();
                    const QJsonObject reply = handle(request);
                    socket->write(QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n');
                    socket->flush();
                    // The harness ends the app as an operator who has said Quit would.
                    if (request.value("op").toString() == "quit")
                        QMetaObject::invokeMethod(
                            qApp, [] { QuitGuard::instance().quitWithoutAsking(); }, Qt::QueuedConnection);
                }
            });
        }
    });
}

bool AutomationServer::listen(const QString& socketPath)
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(socketPath);
    if (!server_.listen(socketPath)) {
        std::fprintf(stderr, "automation: cannot listen at %s: %s\n", qPrintable(socketPath),
                     qPrintable(server_.errorString()));
        return false;
    }
    return true;
}

void AutomationServer::followFrames(QQuickWindow* window)
{
    for (const auto& followed : followed_) {
        if (followed == window)
            return;
    }
    followed_.emplace_back(window);
    connect(
        window, &QQuickWindow::afterSynchronizing, this, [this, window] { onAfterSynchronizing(window); },
        Qt::DirectConnection);
    const bool root = window == window_;
    connect(
        window, &QQuickWindow::frameSwapped, this, [this, window, root] { onFrameSwapped(window, root); },
        Qt::DirectConnection);
}

QQuickWindow* AutomationServer::windowOf(const QJsonObject& request, QString& error) const
{
    if (!request.contains("window"))
        return window_;
    const QString name = request.value("window").toString();
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (quick && quick->objectName() == name && quick->isVisible())
            return quick;
    }
    error = "no visible window " + name;
    return nullptr;
}

QObject* AutomationServer::resolve(const QJsonObject& request, QString& error, int* count) const
{
    QQuickWindow* window = windowOf(request, error);
    if (!window)
        return nullptr;
    QQuickItem* root = window->contentItem();
    if (request.contains("within")) {
        const auto scopes = findVisible(root, request.value("within").toString(), window);
        const int at = request.value("withinIndex").toInt(0);
        if (at >= static_cast<int>(scopes.size())) {
            error = QString("no visible %1 #%2").arg(request.value("within").toString()).arg(at);
            return nullptr;
        }
        root = scopes[static_cast<size_t>(at)].host;
    }
    const QString name = request.value("name").toString();
    const auto found = findVisible(root, name, window);
    if (count)
        *count = static_cast<int>(found.size());
    const int at = request.value("index").toInt(0);
    if (at >= static_cast<int>(found.size())) {
        error = QString("no visible %1 #%2 (%3 found)").arg(name).arg(at).arg(found.size());
        return nullptr;
    }
    return found[static_cast<size_t>(at)].object;
}

QJsonObject AutomationServer::handle(const QJsonObject& request)
{
    if (!window_)
        return failure("the window is gone");
    const QString op = request.value("op").toString();
    QString error;
    if (op == "find") {
        int count = 0;
        QObject* object = resolve(request, error, &count);
        auto* item = qobject_cast<QQuickItem*>(object);
        if (!item)
            return {{"ok", true}, {"found", object != nullptr}, {"count", count}};
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return {{"ok", true},      {"found", true},        {"count", count},
                {"x", r.x()},      {"y", r.y()},           {"width", r.width()},
                {"height", r.height()}, {"enabled", item->isEnabled()}};
    }
    if (op == "click")
        return click(request);
    if (op == "read") {
        QObject* object = resolve(request, error);
        if (!object)
            return failure(error);
        const QByteArray property = request.value("prop").toString().toUtf8();
        if (object->metaObject()->indexOfProperty(property.constData()) < 0)
            return failure("no property " + QString::fromUtf8(property));
        return {{"ok", true}, {"value", valueText(object->property(property.constData()))}};
    }
    QQuickWindow* target = windowOf(request, error);
    if (!target)
        return failure(error);
    if (op == "keys" || op == "key") {
        // Keys go to the focused item of the active window; a window manager may not have
        // activated ours yet.
        if (QGuiApplication::focusWindow() != target) {
            target->requestActivate();
            if (!QTest::qWaitForWindowActive(target, 2000))
                return failure("the window could not be activated for typing");
        }
    }
    if (op == "keys") {
        const QString text = request.value("text").toString();
        for (const QChar c : text) {
            if (c.unicode() > 0x7e || c.unicode() < 0x20)
                return failure("only printable ASCII can be typed");
            QTest::keyClick(target, static_cast<char>(c.unicode()));
        }
        return {{"ok", true}};
    }
    if (op == "key") {
        // One key with its modifiers, in the portable text of a key sequence ("Ctrl+Shift+R").
        const QString name = request.value("key").toString();
        const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
        if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
            return failure("unknown key " + name);
        QTest::keyClick(target, sequence[0].key(), sequence[0].keyboardModifiers());
        return {{"ok", true}};
    }
    if (op == "focus") {
        QQuickItem* focused = target->activeFocusItem();
        return {{"ok", true}, {"name", focused ? focused->objectName() : QString()},
                {"type", focused ? QString::fromLatin1(focused->metaObject()->className()) : QString()}};
    }
    if (op == "clock") {
        // The app's corrected clock and its own, in microseconds since the epoch (exact in a
        // JSON number for the next few centuries).
        const auto us = [](Instant at) { return static_cast<double>(at.time_since_epoch().count()); };
        return {{"ok", true}, {"now", us(clock::now())}, {"local", us(clock::localNow())}};
    }
    if (op == "info")
        return {{"ok", true}, {"graphicsApi", graphicsApiName(window_->rendererInterface()->graphicsApi())}};
    if (op == "route")
        return {{"ok", true}, {"location", router_ ? router_->property("location").toString() : QString()}};
    if (op == "watch")
        return watch(request);
    if (op == "frames")
        return takeFrames();
    if (op == "grab") {
        const QString file = request.value("file").toString();
        return target->grabWindow().save(file) ? QJsonObject{{"ok", true}} : failure("cannot write " + file);
    }
    if (op == "quit")
        return {{"ok", true}};
    return failure("unknown op " + op);
}

QJsonObject AutomationServer::click(const QJsonObject& request)
{
    QString error;
    auto* item = qobject_cast<QQuickItem*>(resolve(request, error));
    if (!item)
        return failure(error.isEmpty() ? "not an item" : error);
    if (!item->isEnabled())
        return failure(item->objectName() + " is disabled");
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QQuickWindow* window = item->window();
    QTest::mousePress(window, Qt::LeftButton, {}, centre);
    const qint64 released = monotonicNs();
    QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
    return {{"ok", true}, {"ns", released}};
}

QJsonObject AutomationServer::watch(const QJsonObject& request)
{
    QString error;
    QObject* object = resolve(request, error);
    if (!object)
        return failure(error);
    const QByteArray property = request.value("prop").toString().toUtf8();
    const int index = object->metaObject()->indexOfProperty(property.constData());
    if (index < 0 || !object->metaObject()->property(index).hasNotifySignal())
        return failure("no notifying property " + QString::fromUtf8(property));
    if (watched_)
        disconnect(watched_, nullptr, this, nullptr);
    auto* host = qobject_cast<QQuickItem*>(object) ? qobject_cast<QQuickItem*>(object)->window()
                                                  : windowOf(request, error);
    if (!host)
        return failure(error);
    followFrames(host);
    watchedWindow_ = host;
    watched_ = object;
    watchedProperty_ = property;
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("onWatchedChanged()"));
    connect(object, object->metaObject()->property(index).notifySignal(), this, slot);
    {
        std::lock_guard lock(frameMutex_);
        events_.clear();
    }
    onWatchedChanged();
    return {{"ok", true}};
}

void AutomationServer::onWatchedChanged()
{
    if (!watched_)
        return;
    {
        std::lock_guard lock(frameMutex_);
        changedValue_ = valueText(watched_->property(watchedProperty_.constData()));
        changed_ = true;
    }
    // The change may not alter a pixel; a frame is still what puts it on screen.
    if (QQuickWindow* window = watchedWindow_)
        window->update();
}

void AutomationServer::onAfterSynchronizing(QQuickWindow* window)
{
    if (window != watchedWindow_)
        return;
    std::lock_guard lock(frameMutex_);
    if (changed_) {
        changed_ = false;
        synced_ = true;
        syncedValue_ = changedValue_;
    }
}

void AutomationServer::onFrameSwapped(QQuickWindow* window, bool root)
{
    const qint64 now = monotonicNs();
    qint64 none = 0;
    if (root)
        firstFrameNs_.compare_exchange_strong(none, now);
    if (window != watchedWindow_)
        return;
    std::lock_guard lock(frameMutex_);
    if (synced_) {
        synced_ = false;
        events_.push_back({syncedValue_, now});
    }
}

QJsonObject AutomationServer::takeFrames()
{
    QJsonArray events;
    {
        std::lock_guard lock(frameMutex_);
        for (const auto& e : events_)
            events.append(QJsonObject{{"value", e.value}, {"ns", e.ns}});
        events_.clear();
    }
    return {{"ok", true}, {"events", events}, {"firstFrameNs", firstFrameNs_.load()}};
}

}  // namespace pacelark::e2e
