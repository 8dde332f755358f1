#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pacelark::state {

// One provider per argument: calls with equal arguments (by operator==; for records held by
// pointer that is identity) give the same provider while it is in use.
template <typename Arg, typename P>
class Family {
public:
    using Factory = std::function<std::shared_ptr<const P>(const Arg&)>;

    explicit Family(Factory factory) : factory_(std::move(factory)) {}

    std::shared_ptr<const P> operator()(const Arg& arg) const
    {
        std::shared_ptr<const P> found;
        // Providers nobody holds any more (no node, no caller) are forgotten on the way.
        std::erase_if(members_, [&](const Member& m) {
            auto p = m.provider.lock();
            if (!p)
                return true;
            if (!found && m.arg == arg)
                found = std::move(p);
            return false;
        });
        if (found)
            return found;
        auto created = factory_(arg);
        members_.push_back(Member{arg, created});
        return created;
    }

    // The arguments whose providers are still in use (held by a node or a caller), in the order
    // they were first asked for.
    std::vector<Arg> argumentsInUse() const
    {
        std::vector<Arg> args;
        for (const Member& m : members_) {
            if (!m.provider.expired())
                args.push_back(m.arg);
        }
        return args;
    }

private:
    struct Member {
        Arg arg;
        std::weak_ptr<const P> provider;
    };
    Factory factory_;
    mutable std::vector<Member> members_;
};

}  // namespace pacelark::state
