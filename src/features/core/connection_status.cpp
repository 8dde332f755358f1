#include "features/core/connection_status.h"

#include "services/cloud/connection_state.h"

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
    if (id == controllerId_)
        return;
    controllerId_ = id;
    emit controllerIdChanged();
    if (isStarted())
        restart();
}

void ControllerConnectionStatus::build(state::Ref ref)
{
    const db::ListenState listen = ref.watch(controllerListenStateProvider(controllerId_.toStdString()));
    reconnecting_.set(listen == db::ListenState::Reconnecting || listen == db::ListenState::Failed);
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
