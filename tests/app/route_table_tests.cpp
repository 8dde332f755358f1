/*
 * Checks matchLocation against a table of locations, each with the page stack and parameters it
 * must give. Rows without pages must give no match at all.
 */
#include "app/router/route_table.h"

#include <gtest/gtest.h>

using namespace pacelark;

namespace {

// `pages` runs from the bottom of the stack to the page on top; `params` are those expected of the
// top page.
struct Case {
    const char* location;
    std::vector<PageKind> pages;  // empty: no route matches
    std::map<QString, QString> params;
};

}  // namespace

TEST(RouteTable, MatchesLocationsToPageStacks)
{
    using K = PageKind;
    // A location without its leading slash, or with a segment too many, matches nothing.
    const Case cases[] = {
        {"/", {K::ModeSelection}, {}},
        {"/controller", {K::ScheduleList}, {}},
        {"/controller/src123/sch1", {K::ScheduleList, K::Schedule}, {{"source", "src123"}, {"schedule", "sch1"}}},
        {"/controller/src123/sch1/edit", {K::ScheduleList, K::ScheduleEditor}, {{"source", "src123"}, {"schedule", "sch1"}}},
        // One segment is never ":source/:schedule".
        {"/controller/settings", {K::ScheduleList, K::Settings}, {}},
        // "settings" is tried before ":id".
        {"/display/settings", {K::ControllerSelector, K::Settings}, {}},
        {"/display", {K::ControllerSelector}, {}},
        {"/display/abc123", {K::ControllerSelector, K::Display}, {{"id", "abc123"}}},
        {"/display/abc123?fullscreen=1", {K::ControllerSelector, K::Display}, {{"id", "abc123"}}},
        {"/controller/a/b/c", {}, {}},
        {"/display/a/b", {}, {}},
        {"/nowhere", {}, {}},
        {"controller", {}, {}},
    };
    for (const auto& c : cases) {
        // Names the location in each failure, since all rows share the same checks.
        SCOPED_TRACE(c.location);
        const auto matched = matchLocation(c.location);
        if (c.pages.empty()) {
            EXPECT_FALSE(matched.has_value());
            // There is no stack to look into here.
            continue;
        }
        ASSERT_TRUE(matched.has_value());
        std::vector<PageKind> kinds;
        for (const auto& p : *matched)
            kinds.push_back(p.kind);
        EXPECT_EQ(kinds, c.pages);
        // Only the top page's parameters are compared; for "/display/abc123?fullscreen=1" they
        // hold the id and nothing from the query.
        EXPECT_EQ(matched->back().params, c.params);
        EXPECT_FALSE(matched->back().location.contains('?')) << "query text is not part of a location";
    }
}
