#pragma once

#include "emulator_process.h"
#include "services/database/document_database.h"
#include "services/database/firestore/firestore_endpoint.h"
#include "support/event_loop.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace pacelark::testing {

// One emulator shared by the tests that leave it running; started on first use.
EmulatorProcess& sharedEmulator();

// A project id no other test uses, so that each test starts with an empty database.
std::string uniqueProjectId();

// The emulator as the cloud client sees it, reconnecting quickly after a restart.
db::firestore::FirestoreEndpoint emulatorEndpoint(const EmulatorProcess& emulator, const std::string& projectId);

db::DocumentPath doc(std::string_view path);
db::CollectionPath collection(std::string_view path);

// Records what a listen delivers.
template <typename Event>
struct ListenRecorder {
    std::vector<Event> events;
    std::vector<std::exception_ptr> errors;

    auto onEvent()
    {
        return [this](Event event) { events.push_back(std::move(event)); };
    }
    auto onError()
    {
        return [this](std::exception_ptr error) { errors.push_back(error); };
    }
    // Waits until `count` events have arrived.
    bool waitFor(std::size_t count) { return waitUntil([&] { return events.size() >= count; }); }
};

using DocumentRecorder = ListenRecorder<std::optional<db::Json>>;
using CollectionRecorder = ListenRecorder<std::vector<db::Document>>;

}  // namespace pacelark::testing
