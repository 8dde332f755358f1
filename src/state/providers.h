#pragma once

#include "state/async_node.h"
#include "state/notifier.h"
#include "state/provider_base.h"
#include "state/ref.h"
#include "state/state_node.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <string>

namespace pacelark::state {

template <typename T>
class ProviderNode final : public StateNode<T> {
public:
    ProviderNode(Container& c, std::shared_ptr<const ProviderBase> p, const std::function<T(Ref)>& fn)
        : StateNode<T>(c, std::move(p)), fn_(fn) {}

protected:
    void compute(const std::shared_ptr<ComputationToken>& token, bool) override
    {
        try {
            T next = fn_(Ref(token));
            const bool notify = this->state_ && differs(*this->state_, next);
            this->assign(std::move(next), notify);
        } catch (...) {
            this->fail(std::current_exception());
        }
    }

private:
    const std::function<T(Ref)>& fn_;
};

// A provider whose value is computed synchronously from other providers.
template <typename T>
class Provider final : public ProviderBase {
public:
    using Value = T;
    using NodeType = ProviderNode<T>;
    using Fn = std::function<T(Ref)>;

    static std::shared_ptr<const Provider> create(std::string name, Fn fn, Lifetime lifetime = Lifetime::AutoDispose)
    {
        return std::shared_ptr<const Provider>(new Provider(std::move(name), std::move(fn), lifetime));
    }
    std::unique_ptr<NodeBase> createNode(Container& c) const override
    {
        return std::make_unique<NodeType>(c, shared_from_this(), fn_);
    }

private:
    Provider(std::string name, Fn fn, Lifetime lifetime) : ProviderBase(std::move(name), lifetime), fn_(std::move(fn)) {}
    Fn fn_;
};

template <typename T>
class FutureNode final : public AsyncNode<T> {
public:
    FutureNode(Container& c, std::shared_ptr<const ProviderBase> p, const std::function<QCoro::Task<T>(Ref)>& fn)
        : AsyncNode<T>(c, p), fn_(fn), provider_(std::move(p)) {}

protected:
    void compute(const std::shared_ptr<ComputationToken>& token, bool byInvalidation) override
    {
        const auto* fn = &fn_;
        this->launch(token, byInvalidation, [fn, token] { return (*fn)(Ref(token)); }, provider_);
    }

private:
    const std::function<QCoro::Task<T>(Ref)>& fn_;
    std::shared_ptr<const ProviderBase> provider_;
};

// A provider whose value is computed by a coroutine; its state is a tri-state AsyncValue.
template <typename T>
class FutureProvider final : public ProviderBase {
public:
    using Value = AsyncValue<T>;
    using Result = T;
    using NodeType = FutureNode<T>;
    using Fn = std::function<QCoro::Task<T>(Ref)>;

    static std::shared_ptr<const FutureProvider> create(std::string name, Fn fn,
                                                        Lifetime lifetime = Lifetime::AutoDispose)
    {
        return std::shared_ptr<const FutureProvider>(new FutureProvider(std::move(name), std::move(fn), lifetime));
    }
    std::unique_ptr<NodeBase> createNode(Container& c) const override
    {
        return std::make_unique<NodeType>(c, shared_from_this(), fn_);
    }

private:
    FutureProvider(std::string name, Fn fn, Lifetime lifetime)
        : ProviderBase(std::move(name), lifetime), fn_(std::move(fn)) {}
    Fn fn_;
};

// A provider whose state is held by a Notifier subclass N.
template <typename N>
class NotifierProvider final : public ProviderBase {
public:
    using NotifierType = N;
    using Value = typename N::State;
    using NodeType = NotifierNode<N>;
    using Make = std::function<std::shared_ptr<N>()>;

    static std::shared_ptr<const NotifierProvider> create(std::string name, Make make,
                                                          Lifetime lifetime = Lifetime::AutoDispose)
    {
        return std::shared_ptr<const NotifierProvider>(new NotifierProvider(std::move(name), std::move(make), lifetime));
    }
    std::unique_ptr<NodeBase> createNode(Container& c) const override
    {
        return std::make_unique<NodeType>(c, shared_from_this(), make_);
    }

private:
    NotifierProvider(std::string name, Make make, Lifetime lifetime)
        : ProviderBase(std::move(name), lifetime), make_(std::move(make)) {}
    Make make_;
};

// A provider whose tri-state value is held by an AsyncNotifier subclass N.
template <typename N>
class AsyncNotifierProvider final : public ProviderBase {
public:
    using NotifierType = N;
    using Result = typename N::State;
    using Value = AsyncValue<Result>;
    using NodeType = AsyncNotifierNode<N>;
    using Make = std::function<std::shared_ptr<N>()>;

    static std::shared_ptr<const AsyncNotifierProvider> create(std::string name, Make make,
                                                               Lifetime lifetime = Lifetime::AutoDispose)
    {
        return std::shared_ptr<const AsyncNotifierProvider>(
            new AsyncNotifierProvider(std::move(name), std::move(make), lifetime));
    }
    std::unique_ptr<NodeBase> createNode(Container& c) const override
    {
        return std::make_unique<NodeType>(c, shared_from_this(), make_);
    }

private:
    AsyncNotifierProvider(std::string name, Make make, Lifetime lifetime)
        : ProviderBase(std::move(name), lifetime), make_(std::move(make)) {}
    Make make_;
};

// Container-level access, for code outside any provider (start-up, view models, tests).
template <typename P>
typename P::Value read(Container& c, const std::shared_ptr<const P>& p)
{
    return static_cast<StateNode<typename P::Value>&>(c.node(p)).value();
}

template <typename P>
std::shared_ptr<typename P::NotifierType> readNotifier(Container& c, const std::shared_ptr<const P>& p)
{
    return static_cast<typename P::NodeType&>(c.node(p)).notifier();
}

// Listens to every change of the provider while the subscription lives.
template <typename P>
Subscription listen(Container& c, const std::shared_ptr<const P>& p,
                    std::function<void(const typename P::Value* previous, const typename P::Value& next)> fn,
                    bool fireImmediately = false)
{
    auto& node = static_cast<StateNode<typename P::Value>&>(c.node(p));
    auto sub = node.listen(fn);
    if (fireImmediately && node.peek())
        fn(nullptr, *node.peek());
    return sub;
}

// The next settled value of an asynchronous provider.
template <typename P>
QCoro::Task<typename P::Result> future(Container& c, std::shared_ptr<const P> p)
{
    auto& node = static_cast<AsyncNode<typename P::Result>&>(c.node(p));
    co_return co_await FutureAwaiter<typename P::Result>(node, nullptr);
}

// Invalidates the provider and returns its new computation.
template <typename P>
QCoro::Task<typename P::Result> refresh(Container& c, std::shared_ptr<const P> p)
{
    c.invalidate(*p);
    return future(c, std::move(p));
}

template <typename P, typename V>
Override overrideWithValue(const std::shared_ptr<const P>& p, V value)
{
    return Override{p, [p, value](Container& c) -> std::unique_ptr<NodeBase> {
                        return std::make_unique<FixedNode<typename P::Value>>(c, p, value);
                    }};
}

}  // namespace pacelark::state
