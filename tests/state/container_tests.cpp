#include "state/state.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace pacelark::state;
using pacelark::testing::drainEvents;

namespace {

class Counter : public Notifier<int> {
public:
    int build() override { return 0; }
    void increment() { setState(state() + 1); }
    void assignSame() { setState(state()); }
};

class AlwaysNotify : public Counter {
public:
    bool updateShouldNotify(const int&, const int&) const override { return true; }
};

struct Record {
    int value;
};

}  // namespace

TEST(Container, WatchRecomputesOnChangeAndReadDoesNot)
{
    auto counter = NotifierProvider<Counter>::create("counter", [] { return std::make_shared<Counter>(); });
    int watchedBuilds = 0, readBuilds = 0;
    auto doubled = Provider<int>::create("doubled", [&](Ref ref) {
        ++watchedBuilds;
        return ref.watch(counter) * 2;
    });
    auto readOnce = Provider<int>::create("readOnce", [&](Ref ref) {
        ++readBuilds;
        return ref.read(counter);
    });
    Container c;
    auto s1 = listen(c, doubled, [](auto*, auto&) {});
    auto s2 = listen(c, readOnce, [](auto*, auto&) {});
    readNotifier(c, counter)->increment();
    drainEvents();
    EXPECT_EQ(read(c, doubled), 2);
    EXPECT_EQ(read(c, readOnce), 0);
    EXPECT_EQ(watchedBuilds, 2);
    EXPECT_EQ(readBuilds, 1);
}

TEST(Container, TwoChangesInOneTurnRecomputeDependentsOnceInDependencyOrder)
{
    auto a = NotifierProvider<Counter>::create("a", [] { return std::make_shared<Counter>(); });
    auto b = NotifierProvider<Counter>::create("b", [] { return std::make_shared<Counter>(); });
    std::vector<std::string> log;
    auto sumA = Provider<int>::create("left", [&](Ref ref) {
        log.push_back("left");
        return ref.watch(a) + ref.watch(b);
    });
    auto top = Provider<int>::create("top", [&](Ref ref) {
        int v = ref.watch(sumA) + ref.watch(a);
        log.push_back("top=" + std::to_string(v));
        return v;
    });
    Container c;
    std::vector<int> seen;
    auto sub = listen(c, top, [&](const int*, const int& v) { seen.push_back(v); });
    log.clear();
    readNotifier(c, a)->increment();
    readNotifier(c, b)->increment();
    drainEvents();
    // The diamond settles in one pass: `left` before `top`, each once, and `top` never sees a
    // half-updated `left`.
    EXPECT_EQ(log, (std::vector<std::string>{"left", "top=3"}));
    EXPECT_EQ(seen, std::vector<int>{3});
}

TEST(Container, FamilyGivesOneProviderPerEqualArgumentAndRecordsCompareByIdentity)
{
    Family<std::string, Provider<std::string>> byText(
        [](const std::string& s) { return Provider<std::string>::create("text", [s](Ref) { return s; }); });
    auto p1 = byText("a");
    EXPECT_EQ(p1, byText(std::string("a")));
    EXPECT_NE(p1, byText("b"));

    using RecordPtr = std::shared_ptr<const Record>;
    Family<RecordPtr, Provider<int>> byRecord(
        [](const RecordPtr& r) { return Provider<int>::create("record", [r](Ref) { return r->value; }); });
    auto first = std::make_shared<const Record>(Record{1});
    auto lookalike = std::make_shared<const Record>(Record{1});
    auto pFirst = byRecord(first);
    EXPECT_EQ(pFirst, byRecord(first));
    EXPECT_NE(pFirst, byRecord(lookalike));

    // Only the arguments whose providers someone still holds are in use.
    EXPECT_EQ(byText.argumentsInUse(), std::vector<std::string>{"a"});
    EXPECT_EQ(byRecord.argumentsInUse(), std::vector<RecordPtr>{first});
}

TEST(Container, AutoDisposeDropsUnwatchedProvidersAndStartsAfresh)
{
    int builds = 0, disposals = 0;
    auto counter = NotifierProvider<Counter>::create("counter", [] { return std::make_shared<Counter>(); });
    auto watched = Provider<int>::create("watched", [&](Ref ref) {
        ++builds;
        ref.onDispose([&] { ++disposals; });
        return ref.watch(counter);
    });
    Container c;
    {
        auto sub = listen(c, watched, [](auto*, auto&) {});
        readNotifier(c, counter)->increment();
        drainEvents();
        EXPECT_EQ(read(c, watched), 1);
        EXPECT_EQ(disposals, 1);  // the rebuild closed the first computation
    }
    drainEvents();
    EXPECT_EQ(disposals, 2);
    EXPECT_EQ(c.existingNode(*watched), nullptr);
    EXPECT_EQ(c.existingNode(*counter), nullptr) << "its only watcher went away";
    auto sub = listen(c, watched, [](auto*, auto&) {});
    EXPECT_EQ(read(c, watched), 0) << "state starts afresh";
    EXPECT_EQ(builds, 3);
}

TEST(Container, KeepAliveProvidersSurviveWithoutWatchers)
{
    auto counter = NotifierProvider<Counter>::create(
        "counter", [] { return std::make_shared<Counter>(); }, Lifetime::KeepAlive);
    Container c;
    readNotifier(c, counter)->increment();
    drainEvents();
    EXPECT_EQ(read(c, counter), 1);
}

TEST(Container, NotificationRuleCanNotifyForTheSameState)
{
    auto plain = NotifierProvider<Counter>::create("plain", [] { return std::make_shared<Counter>(); });
    auto always = NotifierProvider<AlwaysNotify>::create("always", [] { return std::make_shared<AlwaysNotify>(); });
    Container c;
    int plainEvents = 0, alwaysEvents = 0;
    auto s1 = listen(c, plain, [&](auto*, auto&) { ++plainEvents; });
    auto s2 = listen(c, always, [&](auto*, auto&) { ++alwaysEvents; });
    readNotifier(c, plain)->assignSame();
    readNotifier(c, always)->assignSame();
    EXPECT_EQ(plainEvents, 0);
    EXPECT_EQ(alwaysEvents, 1);
}

TEST(Container, OverridesReplaceTheComputation)
{
    auto store = Provider<std::string>::create(
        "store", [](Ref) -> std::string { throw std::logic_error("not implemented"); }, Lifetime::KeepAlive);
    auto user = Provider<std::string>::create("user", [&](Ref ref) { return "uses " + ref.watch(store); });
    Container plain;
    EXPECT_THROW(read(plain, store), std::logic_error);
    Container c({overrideWithValue(store, std::string("opened store"))});
    EXPECT_EQ(read(c, user), "uses opened store");
}

TEST(Container, InvalidateRecomputesOnlyWhenUsed)
{
    int builds = 0;
    auto p = Provider<int>::create("p", [&](Ref) { return ++builds; });
    Container c;
    auto sub = listen(c, p, [](auto*, auto&) {});
    EXPECT_EQ(read(c, p), 1);
    c.invalidate(*p);
    c.invalidate(*p);
    drainEvents();
    EXPECT_EQ(read(c, p), 2) << "two invalidations in a turn give one recomputation";
}
