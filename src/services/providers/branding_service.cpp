/*
 * Keeps a controller's branding as state that follows its document. build() starts the listen and
 * returns at once with what is already shown; each content heard later is decoded and handed to
 * follow(), which sets the state only when the branding differs.
 */
#include "services/providers/branding_service.h"

#include "services/providers/followed_document.h"
#include "services/providers/model_ref.h"

namespace pacelark {

const state::Family<std::string, FollowedBrandingProvider> followedBrandingProvider([](const std::string& id) {
    return FollowedBrandingProvider::create("followedBrandingProvider(" + id + ")",
                                            [id] { return std::make_shared<FollowedBranding>(id); });
});

BrandingPtr FollowedBranding::build()
{
    BrandingPtr shown;
    // With no state yet the logic_error leaves shown null; on a rebuild the earlier branding stays
    // up until the new listen is heard.
    try {
        shown = state();
    } catch (const std::logic_error&) {
    }
    const auto path = brandingPath(controllerId_);
    if (!path)
        return shown;
    // Held weakly so the listen's callback does not keep the notifier alive.
    std::weak_ptr<FollowedBranding> weak = shared_from_this();
    // A listen refused (rules that predate branding) or failed for good leaves no branding.
    followControllerDocument(ref(), controllerId_, *path, [weak](std::optional<db::Json> content) {
        auto self = weak.lock();
        if (!self)
            return;
        if (!content) {
            self->follow(nullptr);
            return;
        }
        auto read = Branding::fromMap(*content);
        self->follow(std::holds_alternative<Branding>(read)
                         ? std::make_shared<const Branding>(std::get<Branding>(std::move(read)))
                         : nullptr);
    });
    return shown;
}

void FollowedBranding::follow(BrandingPtr branding)
{
    try {
        // Compared by value: a freshly decoded but equal branding causes no state change.
        const BrandingPtr& current = state();
        if ((!current && !branding) || (current && branding && *current == *branding))
            return;
    } catch (const std::logic_error&) {
    }
    setState(std::move(branding));
}

}  // namespace pacelark
