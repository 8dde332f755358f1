#include "services/providers/cues_service.h"

#include "services/providers/followed_document.h"
#include "services/providers/model_ref.h"

namespace pacelark {

const state::Family<std::string, FollowedCuesProvider> followedCuesProvider([](const std::string& id) {
    return FollowedCuesProvider::create("followedCuesProvider(" + id + ")",
                                        [id] { return std::make_shared<FollowedCues>(id); });
});

MCuesPtr FollowedCues::build()
{
    // A rebuild (the controller moved to another database) keeps what is shown until it hears.
    MCuesPtr shown;
    try {
        shown = state();
    } catch (const std::logic_error&) {
    }
    const auto path = cuesPath(controllerId_);
    if (!path)
        return shown;
    std::weak_ptr<FollowedCues> weak = shared_from_this();
    // A listen refused or failed for good leaves the defaults (or the last cues heard).
    followControllerDocument(ref(), controllerId_, *path, [weak](std::optional<db::Json> content) {
        auto self = weak.lock();
        if (!self)
            return;
        if (!content) {
            self->follow(std::make_shared<const MCues>());
            return;
        }
        try {
            self->follow(MCues::fromMap(*content));
        } catch (const std::exception&) {
            // An unreadable version leaves the last good cues in place.
        }
    });
    return shown;
}

void FollowedCues::follow(MCuesPtr cues)
{
    try {
        if (state() && state()->toMap() == cues->toMap())
            return;  // the same cues again (a reconnect): nothing to redraw
    } catch (const std::logic_error&) {
    }
    setState(std::move(cues));
}

}  // namespace pacelark
