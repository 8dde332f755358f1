#pragma once

#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pacelark::state {

class Container;
class NodeBase;
class ProviderBase;

// Identifies one computation of a node. Async computations hold it across suspensions; once
// the node recomputes or is disposed the token is closed and the stale computation's effects
// are dropped.
struct ComputationToken {
    NodeBase* node = nullptr;  // null once closed
    Container* container = nullptr;
    bool isOpen() const { return node != nullptr; }
};

// Thrown into a stale computation that touches the container after it was superseded or
// disposed; the computation unwinds and its result is dropped.
struct ComputationClosed : std::exception {
    const char* what() const noexcept override { return "provider computation was closed"; }
};

// Thrown when a provider watches itself through a chain of providers.
struct CircularDependency : std::logic_error {
    using std::logic_error::logic_error;
};

// An entry of the container: the state of one provider, its dependencies and watchers.
class NodeBase {
public:
    NodeBase(Container& container, std::shared_ptr<const ProviderBase> provider);
    virtual ~NodeBase();
    NodeBase(const NodeBase&) = delete;
    NodeBase& operator=(const NodeBase&) = delete;

    Container& container() const { return container_; }
    const std::string& name() const;
    bool autoDispose() const;
    bool isDisposed() const { return disposed_; }

    // Builds the node if it was never built or a dependency changed since its last build.
    void ensureFresh();
    // Marks for recomputation; `byInvalidation` tells an explicit invalidation from a change of
    // something it watches.
    void markDirty(bool byInvalidation);
    bool isDirty() const { return dirty_; }
    int depth() const { return depth_; }

    // Registers a callback run when the current computation is superseded or the node is
    // disposed. Refused (false) when the computation is already closed.
    bool addDisposeCallback(const std::shared_ptr<ComputationToken>& token, std::function<void()> fn);

    // How a watcher depends on this node: on its value, or only on the settled result of its
    // computations (an awaited future).
    // (WatchHolder: only keeps the node alive, for those that hold its state holder.)
    enum WatchKind { WatchValue = 1, WatchFuture = 2, WatchHolder = 4 };
    void addWatcher(NodeBase* watcher, WatchKind kind = WatchValue);
    void removeWatcher(NodeBase* watcher);
    void addListenerCount(int delta);
    bool hasWatchersOrListeners() const { return !watchers_.empty() || listeners_ > 0; }
    // Eager nodes (views) are rebuilt in the batch even though nothing watches them.
    virtual bool isEager() const { return false; }

    // Called by typed nodes whenever the state changed in a way watchers must see: marks every
    // watching node for recomputation.
    // Watchers that only await this node's result skip `exceptFutureWatchers` notifications:
    // they resume from the awaited result instead of being recomputed.
    void notifyWatchers(bool exceptFutureWatchers = false);
    void dispose();

protected:
    // Runs the computation; typed nodes implement it with the provider's function.
    virtual void compute(const std::shared_ptr<ComputationToken>& token, bool byInvalidation) = 0;
    // Called once when the node is disposed, after dispose callbacks ran.
    virtual void onDisposed() {}
    bool isFirstBuild() const { return builds_ == 0; }

private:
    friend class Ref;
    friend class Container;
    friend class Consumer;
    void build();
    void closeComputation();
    void runDisposeCallbacks();

    Container& container_;
    std::shared_ptr<const ProviderBase> provider_;
    std::shared_ptr<ComputationToken> token_;
    std::vector<std::function<void()>> disposeCallbacks_;
    std::unordered_set<NodeBase*> dependencies_;
    std::unordered_map<NodeBase*, int> watchers_;
    int listeners_ = 0;
    int depth_ = 0;
    int builds_ = 0;
    bool dirty_ = true;
    bool dirtyByInvalidation_ = false;
    bool building_ = false;
    bool disposed_ = false;
};

}  // namespace pacelark::state
