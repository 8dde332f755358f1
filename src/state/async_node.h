#pragma once

#include "state/async_value.h"
#include "state/ref.h"
#include "state/state_node.h"

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <memory>
#include <utility>
#include <vector>

namespace pacelark::state {

// Node of an asynchronous provider: runs a coroutine computation and holds its tri-state value.
template <typename T>
class AsyncNode : public StateNode<AsyncValue<T>> {
public:
    using Result = T;
    using StateNode<AsyncValue<T>>::StateNode;

    // Sets a new tri-state value from outside the computation (a state holder's operation or a
    // subscription event). Data and errors wake waiters.
    void setValue(AsyncValue<T> next)
    {
        this->assign(std::move(next), true);
        resumeWaitersIfSettled();
    }

    void addWaiter(std::optional<AsyncValue<T>>* slot, std::coroutine_handle<> handle)
    {
        waiters_.push_back({slot, handle});
    }

protected:
    // Starts `task` as the current computation. `keepAlive` holds whatever the coroutine needs
    // (the provider's function, the state holder) until it finishes.
    void launch(const std::shared_ptr<ComputationToken>& token, bool byInvalidation,
                std::function<QCoro::Task<T>()> start, std::shared_ptr<const void> keepAlive)
    {
        const auto previous = this->state_ ? *this->state_ : AsyncValue<T>::loading();
        const bool first = !this->state_;
        // Silently loading: a computation whose inputs are at hand finishes synchronously and
        // watchers hear only of its result.
        this->assign(AsyncValue<T>::loading().asLoadingAfter(previous, byInvalidation), false);
        settledSynchronously_ = false;
        loadingVisible_ = false;
        run(token, start(), std::move(keepAlive), previous);
        if (!settledSynchronously_ && token->isOpen()) {
            // Watchers now see (or, on the first build, await) this computation; its result
            // reaches those that await it without recomputing them again.
            loadingVisible_ = true;
            if (!first)
                this->notifyLoading();
        }
    }

    void onDisposed() override
    {
        auto waiters = std::exchange(waiters_, {});
        for (auto& w : waiters) {
            *w.slot = AsyncValue<T>::error(std::make_exception_ptr(ProviderDisposed()), this->name());
            w.handle.resume();
        }
    }

private:
    struct Waiter {
        std::optional<AsyncValue<T>>* slot;
        std::coroutine_handle<> handle;
    };

    void notifyLoading()
    {
        auto current = *this->state_;
        this->assign(std::move(current), true);
    }

    void settle(AsyncValue<T> result, const AsyncValue<T>& previous)
    {
        settledSynchronously_ = true;
        const bool awaited = std::exchange(loadingVisible_, false);
        this->assign(result.withPreviousValue(previous), true, awaited);
        resumeWaitersIfSettled();
    }

    void resumeWaitersIfSettled()
    {
        if (!this->state_ || this->state_->isLoading())
            return;
        auto waiters = std::exchange(waiters_, {});
        for (auto& w : waiters) {
            *w.slot = *this->state_;
            w.handle.resume();
        }
    }

    static QCoro::Task<void> run(std::shared_ptr<ComputationToken> token, QCoro::Task<T> task,
                                 std::shared_ptr<const void> keepAlive, AsyncValue<T> previous)
    {
        std::optional<AsyncValue<T>> result;
        try {
            result = AsyncValue<T>::data(co_await task);
        } catch (const ComputationClosed&) {
            co_return;
        } catch (...) {
            result = AsyncValue<T>::error(std::current_exception(), token->node ? token->node->name() : "");
        }
        if (token->isOpen())
            static_cast<AsyncNode*>(token->node)->settle(std::move(*result), previous);
        (void)keepAlive;
    }

    std::vector<Waiter> waiters_;
    bool settledSynchronously_ = false;
    bool loadingVisible_ = false;
};

template <typename T>
FutureAwaiter<T>::FutureAwaiter(AsyncNode<T>& node, std::shared_ptr<ComputationToken> waiter)
    : node_(&node), waiter_(std::move(waiter)), keepAlive_(node.listen([](auto*, auto&) {}))
{
}

template <typename T>
bool FutureAwaiter<T>::await_ready()
{
    const auto& state = node_->peek();
    if (state && !state->isLoading()) {
        result_ = *state;
        return true;
    }
    return false;
}

template <typename T>
void FutureAwaiter<T>::await_suspend(std::coroutine_handle<> handle)
{
    node_->addWaiter(&result_, handle);
}

template <typename T>
T FutureAwaiter<T>::await_resume()
{
    keepAlive_.close();
    if (waiter_ && !waiter_->isOpen())
        throw ComputationClosed();
    if (result_->isError())
        std::rethrow_exception(result_->error());
    return result_->requireValue();
}

}  // namespace pacelark::state
