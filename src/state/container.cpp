#include "state/container.h"

#include <QMetaObject>

#include <cstdio>
#include <exception>

namespace pacelark::state {

Container::Container(std::vector<Override> overrides)
{
    for (auto& o : overrides) {
        const ProviderBase* key = o.provider.get();
        overrides_.emplace(key, std::move(o));
    }
}

Container::~Container()
{
    destroying_ = true;
    // Dispose watchers before what they watch so dispose callbacks see live dependencies.
    while (!nodes_.empty()) {
        NodeBase* leaf = nullptr;
        for (auto& [p, n] : nodes_) {
            if (n->watchers_.empty()) {
                leaf = n.get();
                break;
            }
        }
        if (!leaf)
            leaf = nodes_.begin()->second.get();
        leaf->watchers_.clear();
        leaf->dispose();
        forget(leaf);
    }
}

NodeBase& Container::node(const std::shared_ptr<const ProviderBase>& provider)
{
    auto it = nodes_.find(provider.get());
    if (it == nodes_.end()) {
        auto o = overrides_.find(provider.get());
        auto created = o != overrides_.end() ? o->second.makeNode(*this) : provider->createNode(*this);
        live_.insert(created.get());
        it = nodes_.emplace(provider.get(), std::move(created)).first;
        // A node that is only read, never watched, is dropped at the end of the batch.
        mayNeedDispose(it->second.get());
    }
    NodeBase& n = *it->second;
    n.ensureFresh();
    return n;
}

NodeBase* Container::existingNode(const ProviderBase& provider) const
{
    auto it = nodes_.find(&provider);
    return it == nodes_.end() ? nullptr : it->second.get();
}

void Container::invalidate(const ProviderBase& provider)
{
    if (NodeBase* n = existingNode(provider))
        n->markDirty(true);
}

void Container::enqueueDirty(NodeBase* node)
{
    dirty_.emplace(node->depth(), node);
    scheduleFlush();
}

void Container::mayNeedDispose(NodeBase* node)
{
    if (destroying_ || !node->autoDispose())
        return;
    disposeCandidates_.push_back(node);
    scheduleFlush();
}

void Container::forget(NodeBase* node)
{
    for (auto it = dirty_.begin(); it != dirty_.end();) {
        it = it->second == node ? dirty_.erase(it) : std::next(it);
    }
    std::erase(disposeCandidates_, node);
    live_.erase(node);
    for (auto it = nodes_.begin(); it != nodes_.end(); ++it) {
        if (it->second.get() == node) {
            auto owned = std::move(it->second);
            nodes_.erase(it);
            return;  // `owned` deletes the node here
        }
    }
}

void Container::scheduleFlush()
{
    if (flushScheduled_ || destroying_)
        return;
    flushScheduled_ = true;
    QMetaObject::invokeMethod(&flushContext_, [this] { flush(); }, Qt::QueuedConnection);
}

void Container::flush()
{
    if (flushing_)
        return;
    flushing_ = true;
    flushScheduled_ = false;
    while (!dirty_.empty() || !disposeCandidates_.empty()) {
        while (!dirty_.empty()) {
            NodeBase* n = dirty_.begin()->second;
            dirty_.erase(dirty_.begin());
            // Unwatched nodes are rebuilt lazily when next used (or disposed below).
            if (n->isDirty() && (n->hasWatchersOrListeners() || n->isEager())) {
                try {
                    n->ensureFresh();
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "pacelark: recomputing %s failed: %s\n", n->name().c_str(), e.what());
                }
            }
        }
        auto candidates = std::move(disposeCandidates_);
        disposeCandidates_.clear();
        for (NodeBase* n : candidates) {
            if (!live_.contains(n))
                continue;  // already gone
            if (n->autoDispose() && !n->hasWatchersOrListeners()) {
                n->dispose();
                forget(n);
            }
        }
    }
    flushing_ = false;
}

}  // namespace pacelark::state
