#include "features/share/share_view_model.h"

#include "engine/share/controller_share.h"

namespace pacelark {

ShareViewModel::ShareViewModel(QObject* parent) : ViewModel(parent)
{
}

QString ShareViewModel::problemText(ShareState::Problem problem)
{
    switch (problem) {
    case ShareState::Problem::none:
        break;
    case ShareState::Problem::noControllerId:
        return tr("this device's controller id could not be read");
    case ShareState::Problem::noPort:
        return tr("no port to listen on");
    case ShareState::Problem::restarting:
        return tr("it stopped answering; starting it again");
    }
    return {};
}

void ShareViewModel::build(state::Ref ref)
{
    const ShareState share = ref.watch(controllerShareProvider);
    available_ = share.available;
    enabled_ = share.enabled;
    if (!share.available)
        line_.clear();
    else if (!share.enabled)
        line_ = "Not shared on the local network";
    else if (share.running())
        line_ = QString::fromStdString("Shared on the local network at " + share.controllerId + "@" + share.address);
    else if (share.problem != ShareState::Problem::none)
        line_ = tr("Not shared on the local network: %1").arg(problemText(share.problem));
    else
        line_ = "Starting to share on the local network…";
    emit changed();
}

void ShareViewModel::setEnabled(bool enabled)
{
    state::readNotifier(container(), controllerShareProvider)->setEnabled(enabled);
}

}  // namespace pacelark
