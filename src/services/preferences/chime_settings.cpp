/*
 * Derives the chime settings of controller and display pages from the stored preferences. Both
 * providers watch their sources, so a changed preference leads to new settings.
 */
#include "services/preferences/chime_settings.h"

#include "services/preferences/chime_preference.h"
#include "services/preferences/display_options.h"

namespace pacelark {

const std::shared_ptr<const state::Provider<ChimeSettings>> controllerChimeProvider =
    state::Provider<ChimeSettings>::create("controllerChimeProvider", [](state::Ref ref) {
        const ChimePreference chime = ref.watch(chimePreferenceProvider);
        return ChimeSettings{chime.on, chime.volume};
    });

const std::shared_ptr<const state::Provider<ChimeSettings>> displayChimeProvider =
    state::Provider<ChimeSettings>::create("displayChimeProvider", [](state::Ref ref) {
        // The chime preference's own switch is not consulted here: turning the controller's chime
        // off leaves displays chiming, while a volume change reaches both.
        const bool on = ref.watch(displayOptionsProvider).chime;
        return ChimeSettings{on, ref.watch(chimePreferenceProvider).volume};
    });

}  // namespace pacelark
