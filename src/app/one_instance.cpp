#include "app/one_instance.h"

#include "app/startup.h"
#include "features/controller_selector/controller_connect.h"
#include "utils/detached_task.h"
#include "services/preferences/preferences_store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace pacelark {
namespace {

// The longest a running app takes to answer one handover.
constexpr std::chrono::milliseconds kAnswerTime{3000};
// Between two tries while the running app is starting.
constexpr unsigned long kRetryMs = 100;

void say(const QString& line)
{
    std::fprintf(stderr, "pacelark: %s\n", qPrintable(line));
}

QString tr(const char* text)
{
    return QCoreApplication::translate("OneInstance", text);
}

// Looked up first, as the connect dialog does: a controller on the local network is found
// there and remembered, and one that is nowhere is said to be so instead of a window that
// can only fail.
QCoro::Task<void> lookUpAndOpen(QPointer<DisplayWindows> windows, state::Container& container, CommandLine wanted)
{
    auto finding = findControllerOrSayWhy(container, QString::fromStdString(*wanted.displayId));
    const std::optional<std::string> id = co_await std::move(finding);
    if (!id || !windows)
        co_return;
    wanted.displayId = id;
    windows->open(wanted);
}

}  // namespace

QString appDataFolder()
{
    return QFileInfo(PreferencesStore::defaultFilePath()).absolutePath();
}

InstanceHold::InstanceHold(std::optional<FileLock> lock, std::unique_ptr<InstanceChannelServer> channel)
    : lock_(std::move(lock)), channel_(std::move(channel))
{
    if (!channel_)
        return;
    connect(channel_.get(), &InstanceChannelServer::received, this, [this](const QStringList& arguments) {
        // Checked again here: the running app trusts nothing that arrives on the channel.
        const CommandLine wanted = parseCommandLine(arguments);
        if (wanted.action == CommandLine::Action::run)
            take(wanted);
        else
            say(tr("a later start's command line is ignored: %1").arg(wanted.text));
    });
}

InstanceHold::~InstanceHold() = default;

void InstanceHold::attach(AppRuntime& runtime, const CommandLine& own)
{
    auto* main = runtime.engine && !runtime.engine->rootObjects().isEmpty()
                     ? qobject_cast<QQuickWindow*>(runtime.engine->rootObjects().constFirst())
                     : nullptr;
    if (!main)
        return;
    main_ = main;
    container_ = runtime.container.get();
    runtime.displayWindows = std::make_unique<DisplayWindows>(*runtime.engine, main);
    windows_ = runtime.displayWindows.get();
    if (own.displayId)
        openDisplay(own);
    for (const CommandLine& wanted : std::exchange(waiting_, {}))
        take(wanted);
}

void InstanceHold::take(const CommandLine& wanted)
{
    if (!main_ || !windows_) {
        // Still starting, or showing why start-up failed: whatever is open comes forward.
        waiting_.push_back(wanted);
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible())
                bringToFront(*window);
        }
        return;
    }
    if (wanted.displayId)
        openDisplay(wanted);
    else
        bringToFront(*main_);
}

void InstanceHold::openDisplay(const CommandLine& wanted)
{
    if (windows_->window(*wanted.displayId) || !container_) {
        windows_->open(wanted);
        return;
    }
    // Meanwhile the app comes forward: a controller that is not found is said so there.
    bringToFront(*main_);
    runDetached(lookUpAndOpen(windows_, *container_, wanted));
}

InstanceClaim claimDataFolder(const QString& folder, const QStringList& own, std::chrono::milliseconds patience)
{
    const std::string lockPath = (folder + QStringLiteral("/instance.lock")).toStdString();
    const auto unlocked = [](const std::exception& e) {
        // Start-up then meets the same folder and says plainly what is wrong with it.
        say(tr("the data folder cannot be locked (%1)").arg(QString::fromLocal8Bit(e.what())));
        return InstanceClaim{std::make_unique<InstanceHold>(std::nullopt, nullptr), 0};
    };
    try {
        makeOwnerOnlyFolder(folder.toStdString());
    } catch (const std::exception& e) {
        return unlocked(e);
    }
    // Named once the folder is there, so that every start names it by the same real path.
    const QString socketPath = instanceSocketPath(folder);
    const QDeadlineTimer deadline(patience);
    for (;;) {
        std::optional<FileLock> lock;
        try {
            lock = FileLock::tryLock(lockPath);
        } catch (const std::exception& e) {
            return unlocked(e);
        }
        if (lock) {
            auto channel = std::make_unique<InstanceChannelServer>();
            if (!channel->listen(socketPath)) {
                say(tr("later starts cannot reach this app (%1: %2)").arg(socketPath, channel->errorString()));
                channel.reset();
            }
            return {std::make_unique<InstanceHold>(std::move(lock), std::move(channel)), 0};
        }
        const auto left = std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
        if (!socketPath.isEmpty() && handToRunningInstance(socketPath, own, std::min(kAnswerTime, left)))
            return {nullptr, 0};
        if (deadline.hasExpired()) {
            say(tr("Pacelark already runs with the data folder %1 and does not answer. "
                   "A second app needs a data folder of its own: start it with other XDG_DATA_HOME and "
                   "XDG_CONFIG_HOME folders.")
                    .arg(folder));
            return {nullptr, 1};
        }
        QThread::msleep(kRetryMs);
    }
}

}  // namespace pacelark
