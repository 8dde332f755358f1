#pragma once

#include "services/preferences/preferences_provider.h"
#include "state/state.h"
#include "themes/theme_state.h"

#include <memory>

namespace pacelark {

// The user's theme: the default theme in the stored theme mode ("theme_mode").
class Theme : public state::Notifier<ThemeStatePtr> {
public:
    ThemeStatePtr build() override;
    // Stores the mode's name without waiting; the state follows once the store has written it.
    // A failed write changes nothing and is not reported.
    void setMode(ThemeMode mode);

private:
    std::shared_ptr<Preferences> preference_;
};

using ThemeProvider = state::NotifierProvider<Theme>;
extern const std::shared_ptr<const ThemeProvider> themeProvider;

}  // namespace pacelark
