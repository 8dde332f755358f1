#pragma once

#include "services/database/document_database.h"

#include <functional>
#include <map>
#include <memory>

namespace pacelark::db {

// Callbacks interested in one value, each until its registration ends. An observer added or
// removed while the others are being called takes effect from the next call. UI thread only.
template <typename T>
class ObserverList {
public:
    ListenRegistration add(std::function<void(const T&)> observer)
    {
        const int id = nextId_++;
        observers_->emplace(id, std::make_shared<std::function<void(const T&)>>(std::move(observer)));
        return ListenRegistration([weak = std::weak_ptr<Observers>(observers_), id] {
            if (auto observers = weak.lock())
                observers->erase(id);
        });
    }

    void notify(const T& value) const
    {
        // A copy: an observer may end its own or another registration while it runs.
        const auto current = *observers_;
        for (const auto& [id, observer] : current) {
            if (observers_->count(id))
                (*observer)(value);
        }
    }

    bool empty() const { return observers_->empty(); }

private:
    using Observers = std::map<int, std::shared_ptr<std::function<void(const T&)>>>;
    std::shared_ptr<Observers> observers_ = std::make_shared<Observers>();
    int nextId_ = 0;
};

}  // namespace pacelark::db
