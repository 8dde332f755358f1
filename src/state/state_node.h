#pragma once

#include "state/container.h"
#include "state/node.h"
#include "state/subscription.h"

#include <concepts>
#include <exception>
#include <list>
#include <memory>
#include <optional>
#include <stdexcept>

namespace pacelark::state {

// Default notification rule: notify when the new state differs (for records held by pointer
// that is identity); types without equality always notify.
template <typename V>
bool differs(const V& previous, const V& next)
{
    if constexpr (std::equality_comparable<V>)
        return !(previous == next);
    else
        return true;
}

// A node holding a typed state and typed listeners.
template <typename V>
class StateNode : public NodeBase {
public:
    using Value = V;
    using Listener = std::function<void(const V* previous, const V& next)>;

    using NodeBase::NodeBase;
    ~StateNode() override { *alive_ = false; }

    // The current state, built first if needed. Rethrows the failure of a synchronous build.
    const V& value()
    {
        ensureFresh();
        if (error_)
            std::rethrow_exception(error_);
        if (!state_)
            throw std::logic_error("provider '" + name() + "' has no state");
        return *state_;
    }
    const std::optional<V>& peek() const { return state_; }

    Subscription listen(Listener listener)
    {
        auto entry = std::make_shared<Listener>(std::move(listener));
        listeners_.push_back(entry);
        addListenerCount(1);
        std::weak_ptr<bool> alive = alive_;
        return Subscription([this, alive, entry] {
            if (alive.expired() || !*alive.lock())
                return;
            listeners_.remove(entry);
            addListenerCount(-1);
        });
    }

    // Replaces the state; watchers and listeners hear of it when `notify` holds.
    void assign(V next, bool notify, bool exceptFutureWatchers = false)
    {
        error_ = nullptr;
        std::optional<V> previous = std::move(state_);
        state_ = std::move(next);
        if (!notify)
            return;
        auto listeners = listeners_;
        for (auto& l : listeners)
            (*l)(previous ? &*previous : nullptr, *state_);
        notifyWatchers(exceptFutureWatchers);
    }

protected:
    void fail(std::exception_ptr error) { error_ = std::move(error); }

    std::optional<V> state_;
    std::exception_ptr error_;

private:
    std::list<std::shared_ptr<Listener>> listeners_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A node whose value is fixed at container creation (an override).
template <typename V>
class FixedNode final : public StateNode<V> {
public:
    FixedNode(Container& c, std::shared_ptr<const ProviderBase> p, V value)
        : StateNode<V>(c, std::move(p)), fixed_(std::move(value)) {}

protected:
    void compute(const std::shared_ptr<ComputationToken>&, bool) override
    {
        if (!this->state_)
            this->assign(fixed_, false);
    }

private:
    V fixed_;
};

}  // namespace pacelark::state
