#pragma once

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace pacelark {

// The pages the router can show.
enum class PageKind {
    ModeSelection,
    ControllerSelector,
    Display,
    ScheduleList,
    Schedule,
    ScheduleEditor,
    Settings,
};

QString pageComponentName(PageKind kind);

// Where the QML file of a page (by its component name, "RouteErrorPage" too) is loaded from.
QString pageUrl(const QString& componentName);

// One page of a matched location: the page, its parameters and the location it stands for.
struct MatchedPage {
    PageKind kind;
    std::map<QString, QString> params;
    QString location;
};

// Matches a location against the route table; the pages come parent first. Query text and a
// fragment are not part of the matched location. Absent when no route matches.
std::optional<std::vector<MatchedPage>> matchLocation(const QString& location);

// The location without query text or fragment.
QString pathOf(const QString& location);

}  // namespace pacelark
