#include "app/router/router.h"

namespace pacelark {

Router::Router(std::function<QString()> redirect, std::function<void(const QString&)> observer, QObject* parent)
    : QObject(parent), redirect_(std::move(redirect)), observer_(std::move(observer))
{
}

QString Router::location() const
{
    return stack_.empty() ? QString() : stack_.back().location;
}

void Router::start()
{
    go("/");
}

Router::Entry Router::makeEntry(const MatchedPage& page)
{
    QVariantMap props;
    for (const auto& [name, value] : page.params) {
        if (name == "id")
            props["controllerId"] = value;
        else if (name == "source")
            props["sourceId"] = value;
        else if (name == "schedule")
            props["scheduleId"] = value;
    }
    const int key = nextKey_++;
    props["routeKey"] = key;
    return Entry{key, pageComponentName(page.kind), props, page.location, {}};
}

std::vector<Router::Entry> Router::resolve(const QString& location, std::any extra, bool allowRedirect)
{
    if (allowRedirect && pathOf(location) == "/") {
        const QString target = redirect_ ? redirect_() : QString();
        if (!target.isEmpty() && target != location)
            return resolve(target, std::move(extra), false);
    }
    std::vector<Entry> entries;
    if (auto pages = matchLocation(location)) {
        for (const auto& page : *pages)
            entries.push_back(makeEntry(page));
    } else {
        Entry error{nextKey_++, "RouteErrorPage", {}, QString(), {}};
        error.properties["routeKey"] = error.key;
        error.properties["missingLocation"] = location;
        entries.push_back(std::move(error));
    }
    entries.back().extra = std::move(extra);
    return entries;
}

void Router::go(const QString& location, std::any extra)
{
    replaceStack(resolve(location, std::move(extra), true));
}

void Router::replaceStack(std::vector<Entry> next)
{
    // Pages that stay the same (same page, same arguments, no new extra) are kept alive.
    size_t keep = 0;
    while (keep < stack_.size() && keep < next.size() && stack_[keep].component == next[keep].component &&
           stack_[keep].location == next[keep].location && !next[keep].extra.has_value() &&
           keep + 1 < next.size()) {
        ++keep;
    }
    stack_.resize(keep);
    for (size_t i = keep; i < next.size(); ++i)
        stack_.push_back(std::move(next[i]));
    announce(static_cast<int>(keep));
}

void Router::push(const QString& location, std::any extra)
{
    auto entries = resolve(location, std::move(extra), false);
    const int keep = static_cast<int>(stack_.size());
    stack_.push_back(std::move(entries.back()));
    announce(keep);
}

void Router::back()
{
    if (stack_.size() <= 1)
        return;
    stack_.pop_back();
    announce(static_cast<int>(stack_.size()));
}

void Router::overlayChanged()
{
    if (observer_ && !location().isEmpty())
        observer_(location());
}

std::any Router::extraOf(int routeKey) const
{
    for (const auto& e : stack_) {
        if (e.key == routeKey)
            return e.extra;
    }
    return {};
}

void Router::announce(int keep)
{
    QVariantList pages;
    for (size_t i = static_cast<size_t>(keep); i < stack_.size(); ++i)
        pages.push_back(QVariantMap{
            {"component", stack_[i].component}, {"url", pageUrl(stack_[i].component)}, {"properties", stack_[i].properties}});
    emit stackChanged(keep, pages);
    emit locationChanged();
    // Locations that match no route are never remembered: a restart would land on the error
    // page again with no way home.
    if (observer_ && !location().isEmpty())
        observer_(location());
}

}  // namespace pacelark
