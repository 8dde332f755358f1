/*
 * Lets database tests share one emulator process while keeping their data apart. The first
 * sharedEmulator() call starts the process and later calls reuse it. A test pairs it with its own
 * uniqueProjectId() in emulatorEndpoint() to get what a client connects to.
 */
#include "database_test_support.h"

#include <QCoreApplication>

#include <atomic>
#include <memory>

namespace pacelark::testing {

namespace {
// A function of its own because the post routine takes a plain function pointer, so its lambda
// cannot capture the slot.
std::unique_ptr<EmulatorProcess>& sharedEmulatorSlot()
{
    static std::unique_ptr<EmulatorProcess> emulator;
    return emulator;
}
}  // namespace

EmulatorProcess& sharedEmulator()
{
    auto& emulator = sharedEmulatorSlot();
    if (!emulator) {
        emulator = std::make_unique<EmulatorProcess>();
        // Stopped while the application still exists.
        qAddPostRoutine([] { sharedEmulatorSlot().reset(); });
    }
    return *emulator;
}

std::string uniqueProjectId()
{
    static std::atomic<int> next{0};
    return "test-" + std::to_string(QCoreApplication::applicationPid()) + "-" + std::to_string(next++);
}

db::firestore::FirestoreEndpoint emulatorEndpoint(const EmulatorProcess& emulator, const std::string& projectId)
{
    auto endpoint = db::firestore::FirestoreEndpoint::emulatorAt(emulator.hostPort(), projectId);
    endpoint.maxChannelReconnectDelay = std::chrono::milliseconds(200);
    return endpoint;
}

db::DocumentPath doc(std::string_view path)
{
    // value() throws on a path that parse() refuses, so a mistyped literal stops the test here.
    return db::DocumentPath::parse(path).value();
}

db::CollectionPath collection(std::string_view path)
{
    return db::CollectionPath::parse(path).value();
}

}  // namespace pacelark::testing
