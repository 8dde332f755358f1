#include "features/core/app_scope.h"

#include <stdexcept>

namespace pacelark {
namespace {
state::Container* g_container = nullptr;
Navigation* g_navigation = nullptr;
}  // namespace

state::Container& AppScope::container()
{
    if (!g_container)
        throw std::logic_error("the state container is not installed");
    return *g_container;
}

Navigation& AppScope::navigation()
{
    if (!g_navigation)
        throw std::logic_error("the navigation is not installed");
    return *g_navigation;
}

bool AppScope::isReady()
{
    return g_container && g_navigation;
}

void AppScope::install(state::Container* container, Navigation* navigation)
{
    g_container = container;
    g_navigation = navigation;
}

}  // namespace pacelark
