#pragma once

#include "state/container.h"
#include "state/node.h"
#include "state/state_node.h"
#include "state/subscription.h"

#include <coroutine>
#include <memory>
#include <optional>

namespace pacelark::state {

template <typename T>
class AsyncNode;
template <typename T>
class AsyncValue;

// Thrown to a waiter whose awaited provider was dropped before it produced a value.
struct ProviderDisposed : std::runtime_error {
    ProviderDisposed() : std::runtime_error("provider was disposed") {}
};

// Awaits the next data or error of an asynchronous provider (`co_await`); yields the data or
// rethrows the error. Keeps the provider alive while waiting.
template <typename T>
class FutureAwaiter {
public:
    FutureAwaiter(AsyncNode<T>& node, std::shared_ptr<ComputationToken> waiter);
    bool await_ready();
    void await_suspend(std::coroutine_handle<> handle);
    T await_resume();

private:
    AsyncNode<T>* node_;
    std::shared_ptr<ComputationToken> waiter_;
    Subscription keepAlive_;
    std::optional<AsyncValue<T>> result_;
};

// What a provider's computation uses to reach other providers. It belongs to one computation:
// once that computation is superseded or disposed, using it throws ComputationClosed.
class Ref {
public:
    explicit Ref(std::shared_ptr<ComputationToken> token) : token_(std::move(token)) {}

    // The provider's value; this computation is redone whenever it changes.
    template <typename P>
    typename P::Value watch(const std::shared_ptr<const P>& provider)
    {
        return valueNode(provider, true).value();
    }
    // The provider's value, once, without following it.
    template <typename P>
    typename P::Value read(const std::shared_ptr<const P>& provider)
    {
        return valueNode(provider, false).value();
    }
    // The provider's state holder; watching it keeps the provider alive (the holder lives as
    // long as the provider), without following its state.
    template <typename P>
    std::shared_ptr<typename P::NotifierType> watchNotifier(const std::shared_ptr<const P>& provider)
    {
        return static_cast<typename P::NodeType&>(use(provider, true, NodeBase::WatchHolder)).notifier();
    }
    template <typename P>
    std::shared_ptr<typename P::NotifierType> readNotifier(const std::shared_ptr<const P>& provider)
    {
        return typedNode(provider, false).notifier();
    }
    // `co_await ref.watchFuture(p)`: the data of an asynchronous provider, watched.
    template <typename P>
    FutureAwaiter<typename P::Result> watchFuture(const std::shared_ptr<const P>& provider)
    {
        auto& n = static_cast<AsyncNode<typename P::Result>&>(use(provider, true, NodeBase::WatchFuture));
        return FutureAwaiter<typename P::Result>(n, token_);
    }
    template <typename P>
    FutureAwaiter<typename P::Result> readFuture(const std::shared_ptr<const P>& provider)
    {
        auto& n = static_cast<AsyncNode<typename P::Result>&>(valueNode(provider, false));
        return FutureAwaiter<typename P::Result>(n, token_);
    }

    // Runs `fn` when this computation is superseded or the provider is disposed. Returns false
    // (and does not register) when that has already happened.
    bool onDispose(std::function<void()> fn);
    void invalidateSelf();
    void invalidate(const ProviderBase& provider);
    bool isOpen() const { return token_ && token_->isOpen(); }
    Container& container() const;
    const std::shared_ptr<ComputationToken>& token() const { return token_; }

private:
    NodeBase& self() const;
    NodeBase& use(const std::shared_ptr<const ProviderBase>& provider, bool watch,
                  NodeBase::WatchKind kind = NodeBase::WatchValue);

    template <typename P>
    StateNode<typename P::Value>& valueNode(const std::shared_ptr<const P>& provider, bool watch)
    {
        return static_cast<StateNode<typename P::Value>&>(use(provider, watch));
    }
    template <typename P>
    typename P::NodeType& typedNode(const std::shared_ptr<const P>& provider, bool watch)
    {
        return static_cast<typename P::NodeType&>(use(provider, watch));
    }

    std::shared_ptr<ComputationToken> token_;
};

}  // namespace pacelark::state
