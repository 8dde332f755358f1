#pragma once

#include <optional>
#include <type_traits>

namespace pacelark::NullableUtils {

// Applies `f` to a present value; an absent value gives absent without calling `f`.
template <typename T, typename F>
auto attempt(const std::optional<T>& value, F&& f) -> std::optional<std::decay_t<std::invoke_result_t<F, const T&>>>
{
    if (!value)
        return std::nullopt;
    return f(*value);
}

}  // namespace pacelark::NullableUtils
