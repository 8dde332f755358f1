#include "services/preferences/preferences_provider.h"

#include "utils/detached_task.h"

#include <stdexcept>

namespace pacelark {

const std::shared_ptr<const state::Provider<std::shared_ptr<PreferencesStore>>> sharedPrefsProvider =
    state::Provider<std::shared_ptr<PreferencesStore>>::create(
        "sharedPrefsProvider",
        [](state::Ref) -> std::shared_ptr<PreferencesStore> {
            throw std::logic_error("sharedPrefsProvider is supplied at start-up");
        },
        state::Lifetime::KeepAlive);

const state::Family<std::string, PreferencesProvider> preferencesProvider([](const std::string& key) {
    return PreferencesProvider::create("preferencesProvider(" + key + ")",
                                       [key] { return std::make_shared<Preferences>(key); });
});

std::optional<std::string> Preferences::build()
{
    preferences_ = ref().watch(sharedPrefsProvider);
    return preferences_->getString(key_);
}

QCoro::Task<void> Preferences::set(std::string value)
{
    auto self = shared_from_this();  // the caller may drop its handle while we wait
    auto store = preferences_;
    co_await store->setString(key_, value);
    self->setState(std::move(value));
}

void storeLater(QCoro::Task<void> write)
{
    runDetached(std::move(write));
}

void storeLater(const std::shared_ptr<Preferences>& preference, std::string text)
{
    storeLater(preference->set(std::move(text)));
}

}  // namespace pacelark
