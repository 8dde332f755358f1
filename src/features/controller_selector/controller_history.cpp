#include "features/controller_selector/controller_history.h"

#include <algorithm>

namespace pacelark {

const std::shared_ptr<const ControllerHistoryProvider> controllerHistoryProvider =
    ControllerHistoryProvider::create("controllerHistoryProvider", [] { return std::make_shared<ControllerHistory>(); });

void ControllerHistory::set(const std::string& id)
{
    auto next = state();
    auto found = std::find_if(next.begin(), next.end(), [&](const auto& entry) { return entry.id == id; });
    if (found != next.end())
        found->name.clear();
    else
        next.push_back({id, std::string()});
    store(std::move(next));
}

void ControllerHistory::remove(const std::string& id)
{
    auto next = state();
    std::erase_if(next, [&](const auto& entry) { return entry.id == id; });
    store(std::move(next));
}

void ControllerHistory::store(ControllerHistoryEntries next)
{
    // Shown at once, so a row swiped away does not come back while the write runs. A lost
    // write costs a remembered controller, which the user types again.
    showAndStoreLater(std::move(next));
}

}  // namespace pacelark
