#pragma once

#include "services/branding/branding_model.h"
#include "state/state.h"

#include <memory>
#include <string>

namespace pacelark {

using BrandingPtr = std::shared_ptr<const Branding>;

// A controller's branding, followed live. Never an error: null while there is none (no
// document, or one that cannot be shown, whose reason is dropped: a display looks as without
// branding rather than show a refused logo).
class FollowedBranding : public state::Notifier<BrandingPtr>, public std::enable_shared_from_this<FollowedBranding> {
public:
    explicit FollowedBranding(std::string controllerId) : controllerId_(std::move(controllerId)) {}
    BrandingPtr build() override;

private:
    void follow(BrandingPtr branding);
    std::string controllerId_;
};

using FollowedBrandingProvider = state::NotifierProvider<FollowedBranding>;
extern const state::Family<std::string, FollowedBrandingProvider> followedBrandingProvider;

}  // namespace pacelark
