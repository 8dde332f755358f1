#include "features/controller_selector/controller_history.h"

#include "services/preferences/preference_keys.h"

#include <algorithm>

namespace pacelark {

const std::shared_ptr<const ControllerHistoryProvider> controllerHistoryProvider =
    ControllerHistoryProvider::create("controllerHistoryProvider", [] { return std::make_shared<ControllerHistory>(); });

ControllerHistoryEntries ControllerHistory::build()
{
    const auto preference = preferencesProvider(preference_keys::controllerHistory);
    const auto stored = ref().watch(preference);
    preference_ = ref().readNotifier(preference);
    return decodeControllerHistory(stored.value_or(std::string()));
}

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
    if (!preference_)
        return;
    auto write = [](std::shared_ptr<Preferences> preference, std::string text) -> QCoro::Task<void> {
        try {
            co_await preference->set(std::move(text));
        } catch (...) {
            // Nobody waits for this write; the stored history stays as it was.
        }
    };
    // Shown at once, so a row swiped away does not come back while the write runs; the
    // rebuild from the written preference gives the same entries.
    const std::string text = encodeControllerHistory(next);
    setState(std::move(next));
    write(preference_, text);
}

}  // namespace pacelark
