#include "engine/published_timer.h"

namespace pacelark {

// Lives for the run: a view that opens later still sees what was published before.
const std::shared_ptr<const state::NotifierProvider<PublishedTimer>> publishedTimerProvider =
    state::NotifierProvider<PublishedTimer>::create(
        "publishedTimerProvider", [] { return std::make_shared<PublishedTimer>(); }, state::Lifetime::KeepAlive);

}  // namespace pacelark
