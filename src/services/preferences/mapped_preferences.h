#pragma once

#include "models/json_text.h"
#include "models/pref_mapper.h"
#include "services/preferences/preferences_provider.h"
#include "state/state.h"
#include "utils/nullable.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pacelark {

// One record stored as JSON text under one key. A stored text that cannot be decoded fails the
// provider with the decoding error; nothing is repaired.
template <typename T>
class MappedPreferences : public state::Notifier<std::optional<T>>,
                          public std::enable_shared_from_this<MappedPreferences<T>> {
public:
    explicit MappedPreferences(PrefMapper<T> mapper) : mapper_(std::move(mapper)) {}
    // Every write is news, even of a value equal to the old one: record equality leaves out
    // fields (a timer's running state) that watchers need.
    bool updateShouldNotify(const std::optional<T>&, const std::optional<T>&) const override { return true; }

    std::optional<T> build() override
    {
        preferences_ = this->ref().watch(sharedPrefsProvider);
        return NullableUtils::attempt(preferences_->getString(mapper_.key),
                                      [this](const std::string& text) { return mapper_.fromMap(parseMapText(text)); });
    }

    // Writes the record, then makes it the state. A failed write throws and changes nothing.
    QCoro::Task<void> set(T value)
    {
        auto self = this->shared_from_this();
        auto store = preferences_;
        co_await store->setString(mapper_.key, toJsonText(mapper_.toMap(value)));
        self->setState(std::optional<T>(std::move(value)));
    }

private:
    PrefMapper<T> mapper_;
    std::shared_ptr<PreferencesStore> preferences_;
};

// A list of records stored as a list of JSON texts under one key. One bad element fails the
// whole list.
template <typename T>
class MappedPreferencesList : public state::Notifier<std::vector<T>>,
                              public std::enable_shared_from_this<MappedPreferencesList<T>> {
public:
    explicit MappedPreferencesList(PrefMapper<T> mapper) : mapper_(std::move(mapper)) {}
    // Reference equality leaves out the name, so every change is news.
    bool updateShouldNotify(const std::vector<T>&, const std::vector<T>&) const override { return true; }

    std::vector<T> build() override
    {
        preferences_ = this->ref().watch(sharedPrefsProvider);
        std::vector<T> items;
        for (const auto& text : preferences_->getStringList(mapper_.key).value_or(std::vector<std::string>{}))
            items.push_back(mapper_.fromMap(parseMapText(text)));
        return items;
    }

    // Appends the item (duplicates are kept): the state changes at once, then the list is
    // written; completes when the write has.
    QCoro::Task<void> add(T item)
    {
        auto next = this->state();
        next.push_back(std::move(item));
        return replace(std::move(next));
    }

    // Drops every element equal to the item; the list is written even when nothing was dropped.
    QCoro::Task<void> remove(T item)
    {
        auto next = this->state();
        std::erase_if(next, [&](const T& existing) { return existing == item; });
        return replace(std::move(next));
    }

private:
    QCoro::Task<void> replace(std::vector<T> next)
    {
        auto self = this->shared_from_this();
        auto store = preferences_;
        std::vector<std::string> texts;
        for (const auto& item : next)
            texts.push_back(toJsonText(mapper_.toMap(item)));
        self->setState(std::move(next));
        co_await store->setStringList(mapper_.key, std::move(texts));
    }

    PrefMapper<T> mapper_;
    std::shared_ptr<PreferencesStore> preferences_;
};

template <typename T>
using MappedPreferencesProvider = state::NotifierProvider<MappedPreferences<T>>;
template <typename T>
using MappedPreferencesListProvider = state::NotifierProvider<MappedPreferencesList<T>>;

// The per-type families: one for each record type, living for the whole run.
template <typename T>
const state::Family<PrefMapper<T>, MappedPreferencesProvider<T>>& mapperProviders()
{
    static const state::Family<PrefMapper<T>, MappedPreferencesProvider<T>> family([](const PrefMapper<T>& mapper) {
        return MappedPreferencesProvider<T>::create("mappedPrefsProvider(" + mapper.key + ")",
                                                    [mapper] { return std::make_shared<MappedPreferences<T>>(mapper); });
    });
    return family;
}

template <typename T>
const state::Family<PrefMapper<T>, MappedPreferencesListProvider<T>>& listMapperProviders()
{
    static const state::Family<PrefMapper<T>, MappedPreferencesListProvider<T>> family(
        [](const PrefMapper<T>& mapper) {
            return MappedPreferencesListProvider<T>::create(
                "mappedPrefsListProvider(" + mapper.key + ")",
                [mapper] { return std::make_shared<MappedPreferencesList<T>>(mapper); });
        });
    return family;
}

// The record provider for a key; repeated requests give the same provider.
template <typename T>
std::shared_ptr<const MappedPreferencesProvider<T>> mappedPrefsProvider(
    std::string key, std::function<T(const nlohmann::ordered_json&)> fromMap,
    std::function<nlohmann::ordered_json(const T&)> toMap)
{
    return mapperProviders<T>()(PrefMapper<T>{std::move(key), std::move(toMap), std::move(fromMap)});
}

template <typename T>
std::shared_ptr<const MappedPreferencesListProvider<T>> mappedPrefsListProvider(
    std::string key, std::function<T(const nlohmann::ordered_json&)> fromMap,
    std::function<nlohmann::ordered_json(const T&)> toMap)
{
    return listMapperProviders<T>()(PrefMapper<T>{std::move(key), std::move(toMap), std::move(fromMap)});
}

}  // namespace pacelark
