#pragma once

#include "state/async_node.h"
#include "state/ref.h"
#include "state/state_node.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace pacelark::state {

template <typename N>
class NotifierNode;
template <typename N>
class AsyncNotifierNode;

// Base of synchronous state holders: `build` gives the first state, operations assign new
// states with setState, which notifies watchers when updateShouldNotify says so.
template <typename T>
class Notifier {
public:
    using State = T;
    virtual ~Notifier() = default;

    virtual T build() = 0;
    // Whether watchers hear of an assignment; by default when the state differs.
    virtual bool updateShouldNotify(const T& previous, const T& next) const { return differs(previous, next); }

    const T& state() const
    {
        if (!node_ || !node_->peek())
            throw std::logic_error("state holder has no state");
        return *node_->peek();
    }
    // Assigns a new state. Does nothing once the provider has been disposed.
    void setState(T next)
    {
        if (!node_)
            return;
        const auto& current = node_->peek();
        const bool notify = !current || updateShouldNotify(*current, next);
        node_->assign(std::move(next), notify);
    }
    bool isMounted() const { return node_ != nullptr; }

protected:
    Ref& ref()
    {
        if (!ref_)
            throw ComputationClosed();
        return *ref_;
    }

private:
    template <typename N>
    friend class NotifierNode;
    StateNode<T>* node_ = nullptr;
    std::optional<Ref> ref_;
};

// Base of asynchronous state holders: `build` is a coroutine giving the first value; the state
// is a tri-state AsyncValue.
template <typename T>
class AsyncNotifier {
public:
    using State = T;
    virtual ~AsyncNotifier() = default;

    virtual QCoro::Task<T> build() = 0;

    AsyncValue<T> state() const
    {
        if (!node_ || !node_->peek())
            return AsyncValue<T>::loading();
        return *node_->peek();
    }
    void setState(AsyncValue<T> next)
    {
        if (node_)
            node_->setValue(std::move(next));
    }
    bool isMounted() const { return node_ != nullptr; }
    // Recomputes now if something the provider watches has changed since its last computation.
    void refreshIfStale()
    {
        if (node_)
            node_->ensureFresh();
    }
    // `co_await future()`: the next settled value (data, or the error rethrown).
    FutureAwaiter<T> future() const
    {
        if (!node_)
            throw ComputationClosed();
        return FutureAwaiter<T>(*node_, nullptr);
    }

protected:
    Ref& ref()
    {
        if (!ref_)
            throw ComputationClosed();
        return *ref_;
    }

private:
    template <typename N>
    friend class AsyncNotifierNode;
    AsyncNode<T>* node_ = nullptr;
    std::optional<Ref> ref_;
};

// Node of a provider whose state holder derives from Notifier.
template <typename N>
class NotifierNode final : public StateNode<typename N::State> {
public:
    using T = typename N::State;
    NotifierNode(Container& c, std::shared_ptr<const ProviderBase> p, std::function<std::shared_ptr<N>()> make)
        : StateNode<T>(c, std::move(p)), make_(std::move(make)) {}

    std::shared_ptr<N> notifier()
    {
        this->ensureFresh();
        return notifier_;
    }

protected:
    void compute(const std::shared_ptr<ComputationToken>& token, bool) override
    {
        if (!notifier_)
            notifier_ = make_();
        Notifier<T>& base = *notifier_;
        base.node_ = this;
        base.ref_.emplace(token);
        try {
            T next = notifier_->build();
            const bool notify = this->state_ && notifier_->updateShouldNotify(*this->state_, next);
            this->assign(std::move(next), notify);
        } catch (...) {
            this->fail(std::current_exception());
        }
    }
    void onDisposed() override
    {
        if (notifier_) {
            static_cast<Notifier<T>&>(*notifier_).node_ = nullptr;
            static_cast<Notifier<T>&>(*notifier_).ref_.reset();
        }
    }

private:
    std::function<std::shared_ptr<N>()> make_;
    std::shared_ptr<N> notifier_;
};

// Node of a provider whose state holder derives from AsyncNotifier.
template <typename N>
class AsyncNotifierNode final : public AsyncNode<typename N::State> {
public:
    using T = typename N::State;
    AsyncNotifierNode(Container& c, std::shared_ptr<const ProviderBase> p, std::function<std::shared_ptr<N>()> make)
        : AsyncNode<T>(c, std::move(p)), make_(std::move(make)) {}

    std::shared_ptr<N> notifier()
    {
        this->ensureFresh();
        return notifier_;
    }

protected:
    void compute(const std::shared_ptr<ComputationToken>& token, bool byInvalidation) override
    {
        if (!notifier_)
            notifier_ = make_();
        AsyncNotifier<T>& base = *notifier_;
        base.node_ = this;
        base.ref_.emplace(token);
        auto holder = notifier_;
        this->launch(token, byInvalidation, [holder] { return holder->build(); }, holder);
    }
    void onDisposed() override
    {
        AsyncNode<T>::onDisposed();
        if (notifier_) {
            static_cast<AsyncNotifier<T>&>(*notifier_).node_ = nullptr;
            static_cast<AsyncNotifier<T>&>(*notifier_).ref_.reset();
        }
    }

private:
    std::function<std::shared_ptr<N>()> make_;
    std::shared_ptr<N> notifier_;
};

}  // namespace pacelark::state
