#pragma once

#include "state/container.h"
#include "state/ref.h"

#include <functional>
#include <memory>
#include <string>

namespace pacelark::state {

// The bridge for views: runs a build function that watches providers and runs it again (once
// per batch, before the next frame) whenever any of them changes. View models own one.
class Consumer {
public:
    Consumer(Container& container, std::function<void(Ref)> build, std::string name = "view");
    ~Consumer();
    Consumer(const Consumer&) = delete;
    Consumer& operator=(const Consumer&) = delete;

    // Builds now (first build, or a forced rebuild).
    void rebuild();
    Container& container() const { return container_; }

private:
    class Node;
    Container& container_;
    std::shared_ptr<const ProviderBase> identity_;
    std::unique_ptr<Node> node_;
};

}  // namespace pacelark::state
