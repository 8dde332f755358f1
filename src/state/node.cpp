#include "state/node.h"

#include "state/container.h"

#include <algorithm>

namespace pacelark::state {

NodeBase::NodeBase(Container& container, std::shared_ptr<const ProviderBase> provider)
    : container_(container), provider_(std::move(provider))
{
}

NodeBase::~NodeBase() = default;

const std::string& NodeBase::name() const
{
    return provider_->name();
}

bool NodeBase::autoDispose() const
{
    return provider_->autoDispose();
}

void NodeBase::ensureFresh()
{
    if (dirty_ && !disposed_)
        build();
}

void NodeBase::markDirty(bool byInvalidation)
{
    if (disposed_)
        return;
    if (!dirty_)
        dirtyByInvalidation_ = byInvalidation;
    else
        dirtyByInvalidation_ = dirtyByInvalidation_ || byInvalidation;
    dirty_ = true;
    container_.enqueueDirty(this);
}

bool NodeBase::addDisposeCallback(const std::shared_ptr<ComputationToken>& token, std::function<void()> fn)
{
    if (!token || !token->isOpen() || token != token_)
        return false;
    disposeCallbacks_.push_back(std::move(fn));
    return true;
}

void NodeBase::addWatcher(NodeBase* watcher, WatchKind kind)
{
    watchers_[watcher] |= kind;
}

void NodeBase::removeWatcher(NodeBase* watcher)
{
    auto it = watchers_.find(watcher);
    if (it == watchers_.end())
        return;
    watchers_.erase(it);
    container_.mayNeedDispose(this);
}

void NodeBase::addListenerCount(int delta)
{
    listeners_ += delta;
    if (listeners_ == 0)
        container_.mayNeedDispose(this);
}

void NodeBase::notifyWatchers(bool exceptFutureWatchers)
{
    std::vector<NodeBase*> watchers;
    watchers.reserve(watchers_.size());
    for (auto& [w, kinds] : watchers_) {
        if ((kinds & WatchValue) || (!exceptFutureWatchers && (kinds & WatchFuture)))
            watchers.push_back(w);
    }
    for (NodeBase* w : watchers)
        w->markDirty(false);
}

void NodeBase::closeComputation()
{
    if (token_)
        token_->node = nullptr;
    token_.reset();
    runDisposeCallbacks();
}

void NodeBase::runDisposeCallbacks()
{
    auto callbacks = std::move(disposeCallbacks_);
    disposeCallbacks_.clear();
    for (auto& fn : callbacks)
        fn();
}

void NodeBase::build()
{
    if (building_)
        throw CircularDependency("provider '" + name() + "' depends on itself");
    building_ = true;
    const bool byInvalidation = dirtyByInvalidation_;
    dirty_ = false;
    dirtyByInvalidation_ = false;

    closeComputation();
    // Old dependencies stay alive until the batch ends, so a provider watched again by the new
    // computation is not disposed and rebuilt in between.
    auto oldDependencies = std::move(dependencies_);
    dependencies_.clear();
    for (NodeBase* dep : oldDependencies)
        dep->removeWatcher(this);

    depth_ = 0;
    token_ = std::make_shared<ComputationToken>(ComputationToken{this, &container_});
    try {
        compute(token_, byInvalidation);
    } catch (...) {
        building_ = false;
        ++builds_;
        throw;
    }
    building_ = false;
    ++builds_;
}

void NodeBase::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    closeComputation();
    for (NodeBase* dep : dependencies_)
        dep->removeWatcher(this);
    dependencies_.clear();
    onDisposed();
}

}  // namespace pacelark::state
