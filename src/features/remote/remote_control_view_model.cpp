#include "features/remote/remote_control_view_model.h"

#include "engine/remote/remote_control.h"
#include "features/core/dialog_service.h"
#include "utils/detached_task.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace pacelark {
namespace {

QCoro::Task<void> confirmNewKey(QPointer<RemoteControlViewModel> model, std::shared_ptr<remote::ControlKey> key)
{
    DialogOptions options;
    options.emplace_back(QStringLiteral("Make a new key"), QVariant(1));
    options.emplace_back(QStringLiteral("Cancel"), QVariant(0));
    const auto chosen = co_await DialogService::instance().showOptionsDialog(
        QStringLiteral("Control surfaces and scripts that use the current key stop working until they are given the "
                       "new one."),
        std::move(options), QStringLiteral("Make a new key?"));
    if (!chosen || chosen->toInt() != 1)
        co_return;
    bool stored = true;
    try {
        key->makeNew();
    } catch (const std::exception&) {
        stored = false;
    }
    if (!stored) {
        co_await DialogService::instance().showInfoDialog(
            QStringLiteral("The new key could not be stored, so the current one stays."), QStringLiteral("No new key"));
        co_return;
    }
    if (model)
        model->showKey(true);
}

}  // namespace

RemoteControlViewModel::RemoteControlViewModel(QObject* parent) : ViewModel(parent)
{
}

QString RemoteControlViewModel::problemText(RemoteState::Problem problem)
{
    switch (problem) {
    case RemoteState::Problem::none:
        break;
    case RemoteState::Problem::noControllerId:
        return tr("this device's controller id could not be read");
    case RemoteState::Problem::keyNotStored:
        return tr("the control key could not be stored");
    case RemoteState::Problem::noPort:
        return tr("no port to listen on");
    }
    return {};
}

void RemoteControlViewModel::build(state::Ref ref)
{
    const RemoteState remote = ref.watch(remoteControlProvider);
    enabled_ = remote.enabled;
    apiUrl_.clear();
    displayUrl_.clear();
    if (remote.running()) {
        const std::string& base = remote.baseUrls.front();
        apiUrl_ = QString::fromStdString(base + "/api/v1/controllers/" + remote.controllerId);
        displayUrl_ = QString::fromStdString(base + "/display/" + remote.controllerId);
        line_ = QStringLiteral("Remote control at ") + QString::fromStdString(base) + QStringLiteral(" · web display at ")
            + displayUrl_;
    } else if (!remote.enabled) {
        line_.clear();
    } else if (remote.problem != RemoteState::Problem::none) {
        line_ = tr("No remote control: %1").arg(problemText(remote.problem));
    } else {
        line_ = QStringLiteral("Starting remote control…");
    }
    if (keyShown_)
        key_ = readKey();
    emit changed();
}

QString RemoteControlViewModel::readKey()
{
    try {
        return QString::fromStdString(state::read(container(), controlKeyProvider)->current());
    } catch (const std::exception&) {
        return {};
    }
}

void RemoteControlViewModel::setEnabled(bool enabled)
{
    state::readNotifier(container(), remoteControlProvider)->setEnabled(enabled);
}

void RemoteControlViewModel::showKey(bool shown)
{
    keyShown_ = shown;
    key_ = shown ? readKey() : QString();
    emit changed();
}

void RemoteControlViewModel::copyKey()
{
    const QString key = readKey();
    if (key.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(key);
    emit copied(QStringLiteral("Control key copied"));
}

void RemoteControlViewModel::copyText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    emit copied(QStringLiteral("Copied"));
}

void RemoteControlViewModel::makeNewKey()
{
    try {
        runDetached(confirmNewKey(this, state::read(container(), controlKeyProvider)));
    } catch (const std::exception&) {
    }
}

}  // namespace pacelark
