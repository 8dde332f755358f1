#pragma once

#include "state/node.h"
#include "state/provider_base.h"

#include <QObject>

#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pacelark::state {

// A value given to the container at creation in place of a provider's own computation.
struct Override {
    std::shared_ptr<const ProviderBase> provider;
    std::function<std::unique_ptr<NodeBase>(Container&)> makeNode;
};

// Holds the state of every provider in use. Single-threaded: use it on the thread that owns the
// Qt event loop it was created on. Recomputations caused by changes are batched and run in
// dependency order on the next turn of the event loop, before the next frame is drawn.
class Container {
public:
    explicit Container(std::vector<Override> overrides = {});
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // The node of `provider`, created and built on first use, rebuilt if it is out of date.
    NodeBase& node(const std::shared_ptr<const ProviderBase>& provider);
    // The node if it exists, without creating it.
    NodeBase* existingNode(const ProviderBase& provider) const;

    // Drops the provider's value so it is computed again (on next use, or in the next batch if
    // something watches it). Does nothing when the provider is not in use.
    void invalidate(const ProviderBase& provider);

    // Runs pending recomputations and disposals now.
    void flush();
    int nodeCount() const { return static_cast<int>(nodes_.size()); }

    // Internal scheduling used by nodes.
    void enqueueDirty(NodeBase* node);
    void mayNeedDispose(NodeBase* node);
    void forget(NodeBase* node);

private:
    void scheduleFlush();
    std::unordered_map<const ProviderBase*, std::unique_ptr<NodeBase>> nodes_;
    std::unordered_map<const ProviderBase*, Override> overrides_;
    std::unordered_set<const NodeBase*> live_;
    std::set<std::pair<int, NodeBase*>> dirty_;
    std::vector<NodeBase*> disposeCandidates_;
    QObject flushContext_;
    bool flushScheduled_ = false;
    bool flushing_ = false;
    bool destroying_ = false;
};

}  // namespace pacelark::state
