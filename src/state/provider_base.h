#pragma once

#include <memory>
#include <string>

namespace pacelark::state {

class Container;
class NodeBase;

enum class Lifetime { KeepAlive, AutoDispose };

// A named cell of the container. Providers are immutable handles compared by identity; the
// container keeps one node (the state) per provider.
class ProviderBase : public std::enable_shared_from_this<ProviderBase> {
public:
    ProviderBase(std::string name, Lifetime lifetime) : name_(std::move(name)), lifetime_(lifetime) {}
    virtual ~ProviderBase() = default;
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;

    const std::string& name() const { return name_; }
    bool autoDispose() const { return lifetime_ == Lifetime::AutoDispose; }

    virtual std::unique_ptr<NodeBase> createNode(Container& container) const = 0;

private:
    std::string name_;
    Lifetime lifetime_;
};

}  // namespace pacelark::state
