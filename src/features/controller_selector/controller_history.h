#pragma once

#include "features/controller_selector/controller_history_text.h"
#include "services/preferences/json_setting.h"
#include "state/state.h"

#include <memory>
#include <string>
#include <vector>

namespace pacelark {

// The controllers this device remembers, held in the "controller_history" preference. The
// preference is the source of truth: the history is rebuilt whenever it changes, and stored
// text that cannot be read is left as it is until the next change replaces it.
class ControllerHistory : public JsonSetting<ControllerHistoryCodec> {
public:
    // Remembers `id` with an empty name: appended when new, otherwise kept in its place with
    // its name cleared. Writes without waiting; a failed write is not reported.
    void set(const std::string& id);
    // Forgets `id`; nothing changes when it is not remembered. Writes as set does.
    void remove(const std::string& id);

private:
    void store(ControllerHistoryEntries next);
};

using ControllerHistoryProvider = state::NotifierProvider<ControllerHistory>;
extern const std::shared_ptr<const ControllerHistoryProvider> controllerHistoryProvider;

}  // namespace pacelark
