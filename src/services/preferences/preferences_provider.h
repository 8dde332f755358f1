#pragma once

#include "services/preferences/preferences_store.h"
#include "state/state.h"

#include <memory>
#include <optional>
#include <string>

namespace pacelark {

// The opened preferences store; start-up supplies it as an override.
extern const std::shared_ptr<const state::Provider<std::shared_ptr<PreferencesStore>>> sharedPrefsProvider;

// The text preference of one key.
class Preferences : public state::Notifier<std::optional<std::string>>,
                    public std::enable_shared_from_this<Preferences> {
public:
    explicit Preferences(std::string key) : key_(std::move(key)) {}
    std::optional<std::string> build() override;
    // Writes the text, then makes it the state. Throws the store's error when the write fails,
    // leaving the state as it was.
    QCoro::Task<void> set(std::string value);

private:
    std::string key_;
    std::shared_ptr<PreferencesStore> preferences_;
};

using PreferencesProvider = state::NotifierProvider<Preferences>;
extern const state::Family<std::string, PreferencesProvider> preferencesProvider;

// Lets a preference write finish with nobody waiting for it: a failed write is dropped, and what
// was stored stays. Only for writes whose loss is acceptable; each call site says why.
void storeLater(QCoro::Task<void> write);
void storeLater(const std::shared_ptr<Preferences>& preference, std::string text);

}  // namespace pacelark
