#pragma once

#include "models/controller_model.h"
#include "state/state.h"

#include <memory>

namespace pacelark {

// The last timer this device published to its own controller document in this run: views of
// the own controller in this process follow the runner's commands from here at once, without
// waiting for the database to echo the write. Empty (null) before the first publish.
class PublishedTimer : public state::Notifier<MTimerControllerPtr> {
public:
    MTimerControllerPtr build() override { return nullptr; }
    void publish(MTimerControllerPtr record) { setState(std::move(record)); }
};

extern const std::shared_ptr<const state::NotifierProvider<PublishedTimer>> publishedTimerProvider;

}  // namespace pacelark
