#include "features/share/share_view_model.h"

#include "engine/share/controller_share.h"

namespace pacelark {

ShareViewModel::ShareViewModel(QObject* parent) : ViewModel(parent)
{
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
    else if (!share.problem.empty())
        line_ = QString::fromStdString("Not shared on the local network: " + share.problem);
    else
        line_ = "Starting to share on the local network…";
    emit changed();
}

void ShareViewModel::setEnabled(bool enabled)
{
    state::readNotifier(container(), controllerShareProvider)->setEnabled(enabled);
}

}  // namespace pacelark
