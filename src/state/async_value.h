#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace pacelark::state {

// The tri-state value of an asynchronous provider: loading, data, or error with its cause and
// trace. While a provider recomputes it is loading and still carries its previous data or error.
template <typename T>
class AsyncValue {
public:
    enum class Kind { Loading, Data, Error };

    static AsyncValue loading() { return AsyncValue(Kind::Loading); }
    static AsyncValue data(T value)
    {
        AsyncValue v(Kind::Data);
        v.value_ = std::move(value);
        return v;
    }
    static AsyncValue error(std::exception_ptr error, std::string trace = {})
    {
        AsyncValue v(Kind::Error);
        v.error_ = std::move(error);
        v.trace_ = std::move(trace);
        return v;
    }

    // A loading value that keeps `previous`'s data or error. `byInvalidation` tells a
    // recomputation asked for by an invalidation (a retry) from one caused by a watched change.
    AsyncValue asLoadingAfter(const AsyncValue& previous, bool byInvalidation) const
    {
        AsyncValue v = *this;
        v.kind_ = Kind::Loading;
        v.value_ = previous.value_;
        v.error_ = previous.error_;
        v.trace_ = previous.trace_;
        v.byInvalidation_ = byInvalidation;
        v.previousKind_ = previous.isLoading() ? previous.previousKind_ : previous.kind_;
        return v;
    }
    // A finished value that still remembers the last data when it is an error.
    AsyncValue withPreviousValue(const AsyncValue& previous) const
    {
        AsyncValue v = *this;
        if (kind_ == Kind::Error && !v.value_)
            v.value_ = previous.value_;
        return v;
    }

    Kind kind() const { return kind_; }
    bool isLoading() const { return kind_ == Kind::Loading; }
    bool hasValue() const { return value_.has_value(); }
    bool hasError() const { return error_ != nullptr; }
    bool isData() const { return kind_ == Kind::Data; }
    bool isError() const { return kind_ == Kind::Error; }
    // Loading after an invalidation, with a previous data or error to show meanwhile.
    bool isRefreshing() const { return isLoading() && byInvalidation_ && (hasValue() || hasError()); }
    // Loading after a watched provider changed, with a previous data or error.
    bool isReloading() const { return isLoading() && !byInvalidation_ && (hasValue() || hasError()); }

    // Current or previous data; absent when there has been none.
    const std::optional<T>& valueOrNull() const { return value_; }
    // The data; rethrows the error when failed (even with previous data), throws when loading
    // without previous data.
    const T& requireValue() const
    {
        if (kind_ == Kind::Error)
            std::rethrow_exception(error_);
        if (!value_) {
            if (error_)
                std::rethrow_exception(error_);
            throw std::logic_error("value requested while loading");
        }
        return *value_;
    }
    std::exception_ptr error() const { return error_; }
    const std::string& trace() const { return trace_; }

    // What a view shows: an invalidation keeps the previous data or error on screen, a watched
    // change shows loading.
    Kind shownKind() const { return isRefreshing() ? previousKind_ : kind_; }

private:
    explicit AsyncValue(Kind kind) : kind_(kind) {}
    Kind kind_;
    std::optional<T> value_;
    std::exception_ptr error_;
    std::string trace_;
    bool byInvalidation_ = false;
    Kind previousKind_ = Kind::Loading;
};

// Text of an exception for diagnostics; never shown to users.
std::string describe(std::exception_ptr error);

}  // namespace pacelark::state
