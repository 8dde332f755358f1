#pragma once

#include <QString>

#include <any>

namespace pacelark {

// How screens change the page stack. The app's router implements it; view models reach it
// through AppScope.
class Navigation {
public:
    virtual ~Navigation() = default;
    // The page stack becomes the pages of the location's routes, parent first.
    virtual void go(const QString& location, std::any extra = {}) = 0;
    // Lays the location's page on top of the current stack.
    virtual void push(const QString& location, std::any extra = {}) = 0;
    virtual void back() = 0;
    // The extra value handed to the navigation that opened the page with `routeKey`.
    virtual std::any extraOf(int routeKey) const = 0;
    // A dialog opened or closed above the pages.
    virtual void overlayChanged() = 0;
};

}  // namespace pacelark
