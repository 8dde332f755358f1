#pragma once

#include "services/preferences/preferences_provider.h"
#include "services/preferences/setting_codec.h"
#include "state/state.h"

#include <memory>
#include <string>

namespace pacelark {

// A setting stored as JSON text under one preference key, read leniently: missing or
// unreadable text gives the default value, never an error. The state follows the stored text.
template <typename Codec>
class JsonSetting : public state::Notifier<typename Codec::Value> {
public:
    using Value = typename Codec::Value;

    Value build() override
    {
        const auto preference = preferencesProvider(Codec::key);
        preference_ = this->ref().readNotifier(preference);
        stored_ = this->ref().watch(preference).value_or(std::string());
        return decodeSetting<Codec>(stored_);
    }

    // Stores `next` without waiting; the state follows once it is stored. Callers say why a
    // lost write is acceptable where they call it.
    void storeLater(const Value& next)
    {
        if (preference_)
            pacelark::storeLater(preference_, encodeSetting<Codec>(next, stored_));
    }

    // Shows `next` at once, then stores it as storeLater does.
    void showAndStoreLater(Value next)
    {
        const std::string text = encodeSetting<Codec>(next, stored_);
        this->setState(std::move(next));
        if (preference_)
            pacelark::storeLater(preference_, text);
    }

private:
    std::shared_ptr<Preferences> preference_;
    std::string stored_;
};

template <typename Codec>
using JsonSettingProvider = state::NotifierProvider<JsonSetting<Codec>>;

// The provider of a codec's setting; the same one every time.
template <typename Codec>
const std::shared_ptr<const JsonSettingProvider<Codec>>& jsonSettingProvider()
{
    static const auto provider = JsonSettingProvider<Codec>::create(
        std::string("jsonSettingProvider(") + Codec::key + ")", [] { return std::make_shared<JsonSetting<Codec>>(); });
    return provider;
}

}  // namespace pacelark
