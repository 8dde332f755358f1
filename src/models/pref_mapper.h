#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <string>

namespace pacelark {

// Where a record of type T is stored among the preferences and how it turns into its map
// form and back. Mappers for the same T are equal when their keys are equal, so every request
// for one key lands on the same provider.
template <typename T>
struct PrefMapper {
    std::string key;
    std::function<nlohmann::ordered_json(const T&)> toMap;
    std::function<T(const nlohmann::ordered_json&)> fromMap;

    friend bool operator==(const PrefMapper& a, const PrefMapper& b) { return a.key == b.key; }
    std::size_t hash() const { return std::hash<std::string>{}(key); }
};

}  // namespace pacelark

template <typename T>
struct std::hash<pacelark::PrefMapper<T>> {
    std::size_t operator()(const pacelark::PrefMapper<T>& mapper) const { return mapper.hash(); }
};
