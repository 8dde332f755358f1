#include "app/router/route_table.h"

#include <QRegularExpression>
#include <QUrl>

namespace pacelark {
namespace {

struct Route {
    QString pattern;
    PageKind kind;
    std::vector<Route> children;
};

// Children are tried in order; the first whose pattern matches the whole rest wins. "settings"
// comes before ":id", so "/display/settings" is never a display for a controller "settings".
const std::vector<Route>& routes()
{
    static const std::vector<Route> table{
        {"/", PageKind::ModeSelection, {}},
        {"/display",
         PageKind::ControllerSelector,
         {{"settings", PageKind::Settings, {}}, {":id", PageKind::Display, {}}}},
        {"/controller",
         PageKind::ScheduleList,
         {{":source/:schedule", PageKind::Schedule, {}},
          {":source/:schedule/edit", PageKind::ScheduleEditor, {}},
          {"settings", PageKind::Settings, {}}}},
    };
    return table;
}

QStringList segmentsOf(const QString& path)
{
    return path.split('/', Qt::SkipEmptyParts);
}

// Matches `pattern` against the first segments; returns how many it took, or -1.
int matchPattern(const QString& pattern, const QStringList& segments, int from, std::map<QString, QString>& params)
{
    const QStringList parts = segmentsOf(pattern);
    if (from + parts.size() > segments.size())
        return -1;
    std::map<QString, QString> found;
    for (int i = 0; i < parts.size(); ++i) {
        const QString& segment = segments[from + i];
        if (parts[i].startsWith(':'))
            found[parts[i].mid(1)] = QUrl::fromPercentEncoding(segment.toUtf8());
        else if (parts[i] != segment)
            return -1;
    }
    params.merge(found);
    return static_cast<int>(parts.size());
}

QString locationOf(const QStringList& segments, int count)
{
    return "/" + QStringList(segments.mid(0, count)).join('/');
}

bool matchChildren(const std::vector<Route>& children, const QStringList& segments, int from,
                   std::map<QString, QString> params, std::vector<MatchedPage>& out)
{
    for (const Route& r : children) {
        auto p = params;
        const int taken = matchPattern(r.pattern, segments, from, p);
        if (taken < 0)
            continue;
        const int next = from + taken;
        std::vector<MatchedPage> deeper;
        if (next == segments.size() || matchChildren(r.children, segments, next, p, deeper)) {
            out.push_back({r.kind, p, locationOf(segments, next)});
            out.insert(out.end(), deeper.begin(), deeper.end());
            return true;
        }
    }
    return false;
}

}  // namespace

QString pageComponentName(PageKind kind)
{
    switch (kind) {
    case PageKind::ModeSelection: return "ModeSelectionPage";
    case PageKind::ControllerSelector: return "ControllerSelectorPage";
    case PageKind::Display: return "DisplayPage";
    case PageKind::ScheduleList: return "ScheduleListPage";
    case PageKind::Schedule: return "SchedulePage";
    case PageKind::ScheduleEditor: return "ScheduleEditorPage";
    case PageKind::Settings: return "SettingsPage";
    }
    return {};
}

QString pageUrl(const QString& componentName)
{
    // Each page lives in the QML module of its feature.
    static const std::map<QString, QString> modules{
        {"ModeSelectionPage", "ModeSelect"},   {"ControllerSelectorPage", "ControllerSelector"},
        {"DisplayPage", "TimerDisplay"},       {"ScheduleListPage", "ScheduleList"},
        {"SchedulePage", "ScheduleView"},      {"ScheduleEditorPage", "ScheduleEditor"},
        {"SettingsPage", "Settings"},          {"RouteErrorPage", "Controls"},
    };
    const auto module = modules.find(componentName);
    if (module == modules.end())
        return {};
    return "qrc:/qt/qml/Pacelark/" + module->second + "/" + componentName + ".qml";
}

QString pathOf(const QString& location)
{
    QString path = location;
    const int cut = path.indexOf(QRegularExpression("[?#]"));
    if (cut >= 0)
        path.truncate(cut);
    return path;
}

std::optional<std::vector<MatchedPage>> matchLocation(const QString& location)
{
    const QString path = pathOf(location);
    if (!path.startsWith('/'))
        return std::nullopt;
    const QStringList segments = segmentsOf(path);
    std::vector<MatchedPage> pages;
    if (segments.isEmpty())
        return std::vector<MatchedPage>{{PageKind::ModeSelection, {}, "/"}};
    for (const Route& top : routes()) {
        if (top.pattern == "/")
            continue;
        std::map<QString, QString> params;
        const int taken = matchPattern(top.pattern, segments, 0, params);
        if (taken < 0)
            continue;
        std::vector<MatchedPage> deeper;
        if (taken == segments.size() || matchChildren(top.children, segments, taken, params, deeper)) {
            pages.push_back({top.kind, params, locationOf(segments, taken)});
            pages.insert(pages.end(), deeper.begin(), deeper.end());
            return pages;
        }
    }
    return std::nullopt;
}

}  // namespace pacelark
