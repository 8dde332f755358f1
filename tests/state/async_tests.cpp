/*
 * Exercises asynchronous providers through a container: how loading, data and error states appear
 * to listeners, how results flow between providers, and when nodes are released. A test builds its
 * providers, subscribes with a listener or a consumer, changes an input, then runs the event loop
 * before checking what was observed. Flags and counters captured by reference let the test body
 * steer a computation that is suspended, so they are declared ahead of the container and outlive
 * it.
 */
#include "state/state.h"
#include "support/event_loop.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include <memory>
#include <string>
#include <vector>

using namespace pacelark::state;
using pacelark::testing::drainEvents;
using pacelark::testing::runTask;
using pacelark::testing::waitUntil;

namespace {

// A hand-driven asynchronous source: computations await `gate` until the test opens it.
struct Gate {
    bool open = false;
    QCoro::Task<void> wait()
    {
        // Polls with a fresh 1 ms timer per pass, so the event loop must run for an opening to be
        // noticed. If the gate is already open, the loop is skipped and the caller continues
        // without suspending.
        while (!open) {
            QTimer t;
            t.setSingleShot(true);
            t.start(1);
            co_await t;
        }
    }
};

class Counter : public Notifier<int> {
public:
    int build() override { return 0; }
    // Reads the current state back at once, so two calls in a row add 2 even before events are
    // drained.
    void increment() { setState(state() + 1); }
};

}  // namespace

TEST(AsyncProviders, LoadingThenDataAndComputationsAwaitOtherProviders)
{
    Gate gate;
    auto source = FutureProvider<int>::create("source", [&](Ref) -> QCoro::Task<int> {
        co_await gate.wait();
        co_return 20;
    });
    auto derived = FutureProvider<int>::create("derived", [&](Ref ref) -> QCoro::Task<int> {
        const int v = co_await ref.watchFuture(source);
        co_return v + 1;
    });
    Container c;
    std::vector<AsyncValue<int>::Kind> kinds;
    auto sub = listen(c, derived, [&](auto*, const AsyncValue<int>& v) { kinds.push_back(v.kind()); });
    // The gate is still closed, so source is suspended and derived waits on it in turn.
    EXPECT_TRUE(read(c, derived).isLoading());
    gate.open = true;
    ASSERT_TRUE(waitUntil([&] { return read(c, derived).isData(); }));
    EXPECT_EQ(read(c, derived).requireValue(), 21);
    // The listener is not called for the initial loading state, only for the change to data (20 +
    // 1 = 21).
    EXPECT_EQ(kinds, std::vector{AsyncValue<int>::Kind::Data});
}

TEST(AsyncProviders, RecomputationWithInputsAtHandIsNeverSeenLoading)
{
    auto counter = NotifierProvider<Counter>::create("counter", [] { return std::make_shared<Counter>(); });
    auto ready = FutureProvider<int>::create("ready", [&](Ref ref) -> QCoro::Task<int> { co_return ref.watch(counter); });
    auto chained = FutureProvider<int>::create("chained", [&](Ref ref) -> QCoro::Task<int> {
        co_return 10 * co_await ref.watchFuture(ready);
    });
    Container c;
    std::vector<std::string> seen;
    auto sub = listen(c, chained, [&](auto*, const AsyncValue<int>& v) {
        // Records a loading state as text, so a brief flicker would show up in the final
        // comparison.
        seen.push_back(v.isLoading() ? "loading" : std::to_string(v.requireValue()));
    });
    // No event loop has run yet: nothing in the chain suspends, so the value is there on first
    // read.
    EXPECT_EQ(read(c, chained).requireValue(), 0);
    readNotifier(c, counter)->increment();
    drainEvents();
    // The counter goes 0 to 1, ready yields 1 and chained 10 * 1, reported as a single change.
    EXPECT_EQ(seen, std::vector<std::string>{"10"});
}

TEST(AsyncProviders, KeepsPreviousValueAndTellsInvalidationFromWatchedChange)
{
    Gate gate;
    gate.open = true;
    auto counter = NotifierProvider<Counter>::create("counter", [] { return std::make_shared<Counter>(); });
    int calls = 0;
    auto slow = FutureProvider<int>::create("slow", [&](Ref ref) -> QCoro::Task<int> {
        const int v = ref.watch(counter);
        // The first run completes immediately; later runs close the gate themselves and hang,
        // which leaves the test time to inspect the intermediate state. The gate must therefore be
        // reopened after each recomputation has started.
        if (++calls > 1) {
            gate.open = false;
            co_await gate.wait();
        }
        co_return v;
    });
    Container c;
    auto sub = listen(c, slow, [](auto*, auto&) {});
    ASSERT_EQ(read(c, slow).requireValue(), 0);

    readNotifier(c, counter)->increment();
    drainEvents();
    auto reloading = read(c, slow);
    // A changed watched input counts as reloading: the old value 0 stays readable, but the kind to
    // show is Loading.
    EXPECT_TRUE(reloading.isReloading());
    EXPECT_FALSE(reloading.isRefreshing());
    EXPECT_EQ(reloading.valueOrNull(), 0);
    EXPECT_EQ(reloading.shownKind(), AsyncValue<int>::Kind::Loading);
    gate.open = true;
    ASSERT_TRUE(waitUntil([&] { return read(c, slow).isData(); }));
    EXPECT_EQ(read(c, slow).requireValue(), 1);

    // Invalidation with unchanged inputs counts as refreshing instead, and the kind to show
    // remains Data.
    c.invalidate(*slow);
    drainEvents();
    auto refreshing = read(c, slow);
    EXPECT_TRUE(refreshing.isRefreshing());
    EXPECT_EQ(refreshing.shownKind(), AsyncValue<int>::Kind::Data);
    gate.open = true;
    ASSERT_TRUE(waitUntil([&] { return read(c, slow).isData(); }));
}

TEST(AsyncProviders, ErrorsCarryCauseAndTraceAndKeepPreviousData)
{
    bool fail = false;
    auto flaky = FutureProvider<int>::create("flaky", [&](Ref) -> QCoro::Task<int> {
        // The co_return below makes this lambda a coroutine, so the exception is stored in its
        // task rather than thrown at whoever starts the computation.
        if (fail)
            throw std::runtime_error("offline");
        co_return 5;
    });
    Container c;
    auto sub = listen(c, flaky, [](auto*, auto&) {});
    ASSERT_EQ(read(c, flaky).requireValue(), 5);
    fail = true;
    c.invalidate(*flaky);
    drainEvents();
    auto v = read(c, flaky);
    ASSERT_TRUE(v.isError());
    EXPECT_EQ(describe(v.error()), "offline");
    EXPECT_EQ(v.trace(), "flaky");
    EXPECT_EQ(v.valueOrNull(), 5);
    // The retained 5 is available through valueOrNull, yet requireValue rethrows the error instead
    // of falling back to it.
    EXPECT_THROW(v.requireValue(), std::runtime_error);
}

TEST(AsyncProviders, RefreshReturnsTheNewComputation)
{
    int calls = 0;
    auto p = FutureProvider<int>::create("p", [&](Ref) -> QCoro::Task<int> {
        // Copied before suspending, so the result identifies this run even if calls grows while
        // the timer is pending.
        const int mine = ++calls;
        QTimer t;
        t.setSingleShot(true);
        t.start(1);
        co_await t;
        co_return mine;
    });
    Container c;
    auto sub = listen(c, p, [](auto*, auto&) {});
    EXPECT_EQ(runTask(future(c, p)), 1);
    // Getting 2 shows that the returned task belongs to the new run and not to the finished one
    // that gave 1.
    EXPECT_EQ(runTask(refresh(c, p)), 2);
}

TEST(AsyncProviders, DisposalWhileWaitingDropsTheResultAndRefusesLateRegistration)
{
    Gate gate;
    int disposeCallbacks = 0;
    bool registrationRefused = false;
    bool finished = false;
    auto p = FutureProvider<int>::create("p", [&](Ref ref) -> QCoro::Task<int> {
        ref.onDispose([&] { ++disposeCallbacks; });
        co_await gate.wait();
        // Runs after the node is gone. onDispose returns false and drops the callback, so the
        // count stays at 1.
        registrationRefused = !ref.onDispose([&] { ++disposeCallbacks; });
        // Set after registrationRefused, so once the wait below sees it, that flag is final. The
        // provider's own state can't signal completion because its node no longer exists.
        finished = true;
        co_return 1;
    });
    Container c;
    {
        auto sub = listen(c, p, [](auto*, auto&) {});
        EXPECT_TRUE(read(c, p).isLoading());
    }
    // Ending the scope drops the only subscription; the node is checked once pending events have
    // run.
    drainEvents();
    EXPECT_EQ(c.existingNode(*p), nullptr);
    EXPECT_EQ(disposeCallbacks, 1);
    gate.open = true;
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_TRUE(registrationRefused);
    EXPECT_EQ(disposeCallbacks, 1);
    // The late result must not bring the node back.
    EXPECT_EQ(c.nodeCount(), 0);
}

TEST(AsyncProviders, AsyncStateHolderOperationsUpdateState)
{
    class Remote : public AsyncNotifier<std::string> {
    public:
        QCoro::Task<std::string> build() override { co_return "first"; }
        void push(std::string s) { setState(AsyncValue<std::string>::data(std::move(s))); }
    };
    auto remote = AsyncNotifierProvider<Remote>::create("remote", [] { return std::make_shared<Remote>(); });
    auto upper = Provider<std::string>::create("upper", [&](Ref ref) {
        auto v = ref.watch(remote);
        // Watching yields the AsyncValue itself, so this synchronous provider handles the case
        // without a value instead of awaiting.
        return v.hasValue() ? "got " + *v.valueOrNull() : std::string("none");
    });
    Container c;
    auto sub = listen(c, upper, [](auto*, auto&) {});
    EXPECT_EQ(read(c, upper), "got first");
    readNotifier(c, remote)->push("second");
    drainEvents();
    EXPECT_EQ(read(c, upper), "got second");
}

TEST(Consumers, RebuildOncePerBatchAndReleaseOnDestruction)
{
    auto counter = NotifierProvider<Counter>::create("counter", [] { return std::make_shared<Counter>(); });
    Container c;
    std::vector<int> seen;
    {
        Consumer view(c, [&](Ref ref) { seen.push_back(ref.watch(counter)); });
        view.rebuild();
        readNotifier(c, counter)->increment();
        readNotifier(c, counter)->increment();
        drainEvents();
        // The first rebuild sees 0; both increments are then merged into one rebuild that sees 2,
        // and the intermediate 1 is skipped.
        EXPECT_EQ(seen, (std::vector<int>{0, 2}));
    }
    drainEvents();
    // The destroyed consumer was the counter's only watcher, so its node goes too.
    EXPECT_EQ(c.existingNode(*counter), nullptr);
}
