#include "features/core/connection_status.h"

#include "services/providers/connection_state.h"
#include "services/share/client/controller_locations.h"

namespace pacelark {
namespace {

// A listen that reconnects within this time is not worth a word.
constexpr auto kListenGrace = std::chrono::seconds(1);
// A write normally reaches the cloud well within this time.
constexpr auto kWriteGrace = std::chrono::seconds(2);

}  // namespace

ControllerConnectionStatus::ControllerConnectionStatus(QObject* parent)
    : ViewModel(parent), reconnecting_(kListenGrace, [this](bool) { emit reconnectingChanged(); })
{
}

void ControllerConnectionStatus::setControllerId(const QString& id)
{
    setInput(controllerId_, id, &ControllerConnectionStatus::controllerIdChanged);
}

void ControllerConnectionStatus::build(state::Ref ref)
{
    const std::string id = controllerId_.toStdString();
    const db::ListenState listen = ref.watch(controllerListenStateProvider(id));
    const bool ended = listen == db::ListenState::Failed;
    const bool contested = ref.watch(contestedControllersProvider).count(id) > 0;
    const bool changed = ended != ended_ || contested != contested_;
    ended_ = ended;
    contested_ = contested;
    reconnecting_.set(listen == db::ListenState::Reconnecting || ended);
    if (changed && reconnecting_.value())
        emit reconnectingChanged();
}

QString ControllerConnectionStatus::text() const
{
    // A listen that has ended does not come back by itself: the page must not promise it does.
    if (ended_)
        return QStringLiteral("Disconnected");
    if (contested_)
        return QString::fromUtf8("Reconnecting\u2026 Another device claims this controller id");
    return QString::fromUtf8("Reconnecting\u2026");
}

PendingWritesStatus::PendingWritesStatus(QObject* parent)
    : ViewModel(parent), pending_(kWriteGrace, [this](bool) { emit pendingChanged(); })
{
}

void PendingWritesStatus::build(state::Ref ref)
{
    pending_.set(ref.watch(pendingWritesProvider) > 0);
}

}  // namespace pacelark
