#pragma once

#include "state/state.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>

namespace pacelark {

// The second-screen window of controller mode as the user left it: open or closed, the screen
// chosen for it (by the name the system gives the screen), and whether it is full screen there
// once the user has turned that on or off. Stored as JSON text under "second_screen", e.g.
// {"open":true,"screen":"HDMI-1"}, with "full_screen" only once it is set.
struct SecondScreenChoice {
    bool open = false;
    std::string screen;
    // None: full screen when there are several screens (see placeSecondScreen).
    std::optional<bool> fullScreen;

    friend bool operator==(const SecondScreenChoice&, const SecondScreenChoice&) = default;
};

// Reads the stored text; absent or unreadable text is a closed window with no screen chosen
// (a window preference is not worth failing over).
SecondScreenChoice secondScreenChoiceFromText(const std::optional<std::string>& text);
std::string toText(const SecondScreenChoice& choice);

// The stored choice, following every change of the preference.
extern const std::shared_ptr<const state::Provider<SecondScreenChoice>> secondScreenChoiceProvider;

// Stores the choice; the provider follows once it is written. Throws the store's error.
QCoro::Task<void> storeSecondScreenChoice(state::Container& container, SecondScreenChoice choice);

}  // namespace pacelark
