/*
 * Runs the router and the saver of the last route together, without windows or a disk. Each
 * fixture opens a preferences store over an in-memory persister, puts it into a state container
 * and gives the router two callbacks: one works out the start redirect from the container, the
 * other receives the locations the router reports as its top. The second callback records a
 * location and passes it to the saver, so a test can compare what was reported with what ends up
 * under last_route. The tests that read the store drain the event loop first, so that pending
 * saves have run.
 */
#include "app/router/route_saver.h"
#include "app/router/router.h"
#include "services/preferences/preferences_provider.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

using namespace pacelark;
using pacelark::testing::drainEvents;
using pacelark::testing::runTask;

namespace {

// Hands out a fixed starting map and drops writes, so a changed value read back in a test comes
// from the store's own memory, not from here.
class NoDisk final : public PreferencesPersister {
public:
    explicit NoDisk(std::map<std::string, PreferenceValue> initial) : initial_(std::move(initial)) {}
    std::map<std::string, PreferenceValue> load() override { return initial_; }
    void write(const std::string&, const PreferenceValue&) override {}

private:
    std::map<std::string, PreferenceValue> initial_;
};

struct Fixture {
    explicit Fixture(std::optional<std::string> lastRoute = std::nullopt)
    {
        std::map<std::string, PreferenceValue> initial;
        // Without a stored route the key is left out altogether, as on a first start, rather than
        // set to an empty text.
        if (lastRoute)
            initial["last_route"] = *lastRoute;
        store = runTask(PreferencesStore::open(std::make_unique<NoDisk>(initial)));
        container = std::make_unique<state::Container>(
            std::vector<state::Override>{state::overrideWithValue(sharedPrefsProvider, store)});
        saver = std::make_unique<RouteSaver>(*container);
        // Both callbacks capture this, so a fixture must stay where it was built; moving it would
        // leave them pointing at the old object.
        router = std::make_unique<Router>([this] { return lastRouteRedirect(*container); },
                                          [this](const QString& l) {
                                              saved.push_back(l);
                                              saver->didChangeTop(l);
                                          });
    }
    // Lists the page names from the bottom of the stack to the top, the order the expectations are
    // written in.
    QStringList components() const
    {
        QStringList names;
        for (const auto& e : router->stack())
            names << e.component;
        return names;
    }
    // Members are destroyed in reverse order, so the router goes before the saver and the
    // container that its callbacks reach.
    std::shared_ptr<PreferencesStore> store;
    std::unique_ptr<state::Container> container;
    std::unique_ptr<RouteSaver> saver;
    std::unique_ptr<Router> router;
    QStringList saved;
};

}  // namespace

TEST(Router, StartOpensTheStoredRouteWithItsParentsBelow)
{
    // A restored editor sits directly on the list, with no schedule page between them, and an
    // unknown path gives the error page with nothing below it.
    const struct {
        std::optional<std::string> stored;
        QStringList pages;
    } cases[] = {
        {std::nullopt, {"ModeSelectionPage"}},
        {"/", {"ModeSelectionPage"}},  // no redirect loop
        {"/controller", {"ScheduleListPage"}},
        {"/controller/a1b2c3/s1", {"ScheduleListPage", "SchedulePage"}},
        {"/controller/a1b2c3/s1/edit", {"ScheduleListPage", "ScheduleEditorPage"}},
        {"/display/settings", {"ControllerSelectorPage", "SettingsPage"}},
        {"/display/x1y2z3", {"ControllerSelectorPage", "DisplayPage"}},
        {"/no/such/page", {"RouteErrorPage"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(nothing)"));
        Fixture f(c.stored);
        f.router->start();
        EXPECT_EQ(f.components(), c.pages);
    }
}

TEST(Router, RestoredEditorHasNoExtraAndBackShowsTheList)
{
    Fixture f("/controller/a1b2c3/s1/edit");
    f.router->start();
    // The preferences keep just the path as text, so a value once passed along with the route
    // cannot come back after a restart.
    EXPECT_FALSE(f.router->extraOf(f.router->stack().back().key).has_value());
    f.router->back();
    EXPECT_EQ(f.components(), QStringList{"ScheduleListPage"});
}

TEST(Router, GoPushBackAndTheExtraValue)
{
    Fixture f;
    f.router->start();
    f.router->go("/controller");
    EXPECT_EQ(f.components(), QStringList{"ScheduleListPage"}) << "go replaces the mode selection";
    f.router->go("/controller/src/s1/edit", std::any(42));
    EXPECT_EQ(f.components(), (QStringList{"ScheduleListPage", "ScheduleEditorPage"}));
    EXPECT_EQ(std::any_cast<int>(f.router->extraOf(f.router->stack().back().key)), 42);
    // go rebuilds the stack from the route's own parents, while push adds to what is there. That
    // is why the editor now has the schedule page below it, three pages instead of the two that go
    // gave.
    f.router->go("/controller/src/s1");
    f.router->push("/controller/src/s1/edit");
    EXPECT_EQ(f.components(), (QStringList{"ScheduleListPage", "SchedulePage", "ScheduleEditorPage"}));
    EXPECT_EQ(f.router->location(), "/controller/src/s1/edit");
    f.router->back();
    EXPECT_EQ(f.router->location(), "/controller/src/s1");
    EXPECT_EQ(f.router->stack()[1].properties["sourceId"], "src");
}

TEST(RouteSaver, StoresEveryTopChangeWithoutQueryTextAndAgainForDialogs)
{
    Fixture f("/controller");
    f.router->start();
    f.router->go("/display/abc123?x=1");
    f.router->overlayChanged();
    f.router->back();
    // One entry for each step: the start, go with "?x=1" cut off, the dialog change repeating the
    // same location, and back to the parent.
    EXPECT_EQ(f.saved, (QStringList{"/controller", "/display/abc123", "/display/abc123", "/display"}));
    drainEvents();
    EXPECT_EQ(f.store->getString("last_route"), "/display");
    // The provider has to agree with the store, so that readers of the container see the new route
    // too.
    EXPECT_EQ(state::read(*f.container, preferencesProvider("last_route")), "/display");
}

TEST(RouteSaver, NeverRemembersALocationWithoutAPage)
{
    Fixture f("/controller");
    f.router->start();
    // The error page becomes the top here, yet the last good route must survive, or the next start
    // would open on the error page.
    f.router->go("/nowhere");
    drainEvents();
    EXPECT_EQ(f.store->getString("last_route"), "/controller");
}
