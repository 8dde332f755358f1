#include "services/preferences/second_screen_choice.h"

#include "services/preferences/preference_keys.h"
#include "services/preferences/preferences_provider.h"

#include <nlohmann/json.hpp>

namespace pacelark {

SecondScreenChoice secondScreenChoiceFromText(const std::optional<std::string>& text)
{
    SecondScreenChoice choice;
    if (!text)
        return choice;
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (!json.is_object())
        return choice;
    if (const auto open = json.find("open"); open != json.end() && open->is_boolean())
        choice.open = open->get<bool>();
    if (const auto screen = json.find("screen"); screen != json.end() && screen->is_string())
        choice.screen = screen->get<std::string>();
    if (const auto full = json.find("full_screen"); full != json.end() && full->is_boolean())
        choice.fullScreen = full->get<bool>();
    return choice;
}

std::string toText(const SecondScreenChoice& choice)
{
    nlohmann::ordered_json json{{"open", choice.open}, {"screen", choice.screen}};
    if (choice.fullScreen)
        json["full_screen"] = *choice.fullScreen;
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const std::shared_ptr<const state::Provider<SecondScreenChoice>> secondScreenChoiceProvider =
    state::Provider<SecondScreenChoice>::create("secondScreenChoiceProvider", [](state::Ref ref) {
        return secondScreenChoiceFromText(ref.watch(preferencesProvider(preference_keys::secondScreen)));
    });

QCoro::Task<void> storeSecondScreenChoice(state::Container& container, SecondScreenChoice choice)
{
    auto preference = state::readNotifier(container, preferencesProvider(preference_keys::secondScreen));
    // Named, not a temporary: GCC 12 mishandles temporaries inside co_await expressions.
    auto writing = preference->set(toText(choice));
    co_await writing;
}

}  // namespace pacelark
