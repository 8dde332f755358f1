/*
 * Supplies a preferences store backed by a map instead of a file, with write failures that a test
 * can switch on.
 */
#pragma once

#include "services/preferences/preferences_provider.h"
#include "support/event_loop.h"

#include <map>
#include <memory>

namespace pacelark::testing {

// A preferences store kept in memory, starting with `initial`; writes fail while `failWrites`.
class MemoryPersister final : public PreferencesPersister {
public:
    // The flag is held by pointer and read at each write, so a test can change it while the store
    // is open; it must outlive the persister.
    MemoryPersister(std::map<std::string, PreferenceValue> initial, const bool* failWrites)
        : initial_(std::move(initial)), failWrites_(failWrites) {}
    std::map<std::string, PreferenceValue> load() override { return initial_; }
    // A successful write is dropped, so load() goes on returning the initial values.
    void write(const std::string&, const PreferenceValue&) override
    {
        if (*failWrites_)
            throw PreferencesError("disk full");
    }

private:
    std::map<std::string, PreferenceValue> initial_;
    const bool* failWrites_;
};

inline std::shared_ptr<PreferencesStore> openMemoryStore(std::map<std::string, PreferenceValue> initial,
                                                         const bool* failWrites)
{
    // Opening yields a task, which runTask runs to its result, so callers get a store that is
    // ready for use.
    return runTask(PreferencesStore::open(std::make_unique<MemoryPersister>(std::move(initial), failWrites)));
}

}  // namespace pacelark::testing
