// Measures how long a write by one client takes to reach another client's listen: through the
// emulator on loopback, and through the embedded database shared by two connections.
//
//   database_latency_bench [writes]     (default 300)
#include "emulator_process.h"
#include "services/database/firestore/firestore_database.h"
#include "services/database/sqlite/sqlite_database.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

namespace {

using namespace pacelark::db;
using Clock = std::chrono::steady_clock;

// Runs the event loop until `done` holds.
void processUntil(const std::function<bool()>& done)
{
    // The condition is checked between turns of event processing, so it has to be something that
    // handling events can bring about.
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents, 50);
}

// Lets ordinary code wait for a coroutine: a wrapper awaits the task and sets a flag, and the
// event loop runs until the flag is set.
void runToEnd(QCoro::Task<void> task)
{
    bool finished = false;
    std::exception_ptr error;
    // The lambda needs a name that lives to the end of the function, because the coroutine reads
    // its captures from the lambda object after it has been suspended.
    auto wrapper = [&]() -> QCoro::Task<void> {
        try {
            co_await task;
        } catch (...) {
            // Kept here and rethrown after the loop, so that a failed task still sets the flag and
            // its error reaches the caller.
            error = std::current_exception();
        }
        finished = true;
    };
    auto running = wrapper();
    processUntil([&] { return finished; });
    if (error)
        std::rethrow_exception(error);
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    // Rounds to the nearest index: 300 values at 0.95 give 284.05, so index 284, the 285th
    // smallest. The list must not be empty.
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

// Milliseconds from each write's start to the other client's event that carries it.
std::vector<double> measure(DocumentDatabase& writer, DocumentDatabase& listener, int writes)
{
    const auto path = *DocumentPath::parse("controllers/bench1");
    // Below the first sequence number, 0, so the wait for the first write cannot end before an
    // event has arrived.
    std::int64_t seen = -1;
    Clock::time_point seenAt;
    auto registration = listener.listen(
        path,
        [&](std::optional<Json> content) {
            // An event without content or without a sequence number leaves both values as they
            // were.
            if (content && content->contains("seq")) {
                seen = content->at("seq").get<std::int64_t>();
                seenAt = Clock::now();
            }
        },
        [](std::exception_ptr) { std::fprintf(stderr, "the listen failed\n"); });
    std::vector<double> latencies;
    for (int i = 0; i < writes; ++i) {
        const auto start = Clock::now();
        Json content = Json::object();
        content["seq"] = i;
        content["duration"] = 60000;
        // The event can arrive while this still turns the event loop. The time is therefore taken
        // in the callback, not after the wait below.
        runToEnd(writer.set(path, std::move(content)));
        processUntil([&] { return seen == i; });
        latencies.push_back(std::chrono::duration<double, std::milli>(seenAt - start).count());
    }
    return latencies;
}

void report(const char* what, const std::vector<double>& latencies)
{
    std::printf("%-44s p50 %7.2f ms   p95 %7.2f ms   (%zu writes)\n", what, percentile(latencies, 0.5),
                percentile(latencies, 0.95), latencies.size());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Zero, a negative number or text that is no number becomes 1, which keeps the latencies from
    // being empty when percentile indexes them.
    const int writes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    try {
        QTemporaryDir folder;
        const QString file = folder.path() + "/documents.sqlite3";
        {
            // The inner block destroys both SQLite databases before the emulator starts and frees
            // their names for the pair below.
            SqliteDatabase writer(file);
            SqliteDatabase listener(file);
            report("embedded, two connections on one file:", measure(writer, listener, writes));
            report("embedded, write and listen on one connection:", measure(writer, writer, writes));
        }
        pacelark::testing::EmulatorProcess emulator;
        const auto endpoint = firestore::FirestoreEndpoint::emulatorAt(emulator.hostPort(), "bench");
        firestore::FirestoreDatabase writer(endpoint);
        firestore::FirestoreDatabase listener(endpoint);
        report("emulator on loopback, two clients:", measure(writer, listener, writes));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
