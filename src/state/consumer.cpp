#include "state/consumer.h"

#include <cstdio>
#include <exception>

namespace pacelark::state {
namespace {

class ConsumerIdentity final : public ProviderBase {
public:
    explicit ConsumerIdentity(std::string name) : ProviderBase(std::move(name), Lifetime::KeepAlive) {}
    std::unique_ptr<NodeBase> createNode(Container&) const override { return nullptr; }
};

}  // namespace

class Consumer::Node final : public NodeBase {
public:
    Node(Container& c, std::shared_ptr<const ProviderBase> p, std::function<void(Ref)> build)
        : NodeBase(c, std::move(p)), build_(std::move(build)) {}
    bool isEager() const override { return true; }

protected:
    void compute(const std::shared_ptr<ComputationToken>& token, bool) override
    {
        try {
            build_(Ref(token));
        } catch (const ComputationClosed&) {
        } catch (const std::exception& e) {
            std::fprintf(stderr, "pacelark: building %s failed: %s\n", name().c_str(), e.what());
        }
    }

private:
    std::function<void(Ref)> build_;
};

Consumer::Consumer(Container& container, std::function<void(Ref)> build, std::string name)
    : container_(container), identity_(std::make_shared<ConsumerIdentity>(std::move(name)))
{
    node_ = std::make_unique<Node>(container, identity_, std::move(build));
}

Consumer::~Consumer()
{
    node_->dispose();
    container_.forget(node_.get());
}

void Consumer::rebuild()
{
    node_->markDirty(false);
    node_->ensureFresh();
}

}  // namespace pacelark::state
