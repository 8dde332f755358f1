#include "features/local_share/local_share_view_model.h"

#include "services/cloud/local_share.h"

namespace pacelark {

LocalShareViewModel::LocalShareViewModel(QObject* parent) : ViewModel(parent)
{
}

void LocalShareViewModel::build(state::Ref ref)
{
    const LocalShareState share = ref.watch(localShareProvider);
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

void LocalShareViewModel::setEnabled(bool enabled)
{
    state::readNotifier(container(), localShareProvider)->setEnabled(enabled);
}

}  // namespace pacelark
