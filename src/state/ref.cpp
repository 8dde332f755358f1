#include "state/ref.h"

namespace pacelark::state {

NodeBase& Ref::self() const
{
    if (!isOpen())
        throw ComputationClosed();
    return *token_->node;
}

Container& Ref::container() const
{
    if (!token_)
        throw ComputationClosed();
    return *token_->container;
}

NodeBase& Ref::use(const std::shared_ptr<const ProviderBase>& provider, bool watch, NodeBase::WatchKind kind)
{
    NodeBase& me = self();
    NodeBase& other = me.container().node(provider);
    if (watch) {
        if (&other == &me)
            throw CircularDependency("provider '" + me.name() + "' watches itself");
        me.dependencies_.insert(&other);
        other.addWatcher(&me, kind);
        me.depth_ = std::max(me.depth_, other.depth_ + 1);
    }
    return other;
}

bool Ref::onDispose(std::function<void()> fn)
{
    if (!isOpen())
        return false;
    return token_->node->addDisposeCallback(token_, std::move(fn));
}

void Ref::invalidateSelf()
{
    if (isOpen())
        token_->node->markDirty(true);
}

void Ref::invalidate(const ProviderBase& provider)
{
    container().invalidate(provider);
}

}  // namespace pacelark::state
