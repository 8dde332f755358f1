#include "app/window_placement.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pacelark {
namespace {

using Json = nlohmann::json;

std::optional<int> intMember(const Json& json, const char* key)
{
    const auto found = json.find(key);
    if (found == json.end() || !found->is_number_integer())
        return std::nullopt;
    const auto value = found->get<std::int64_t>();
    if (value < -1'000'000 || value > 1'000'000)
        return std::nullopt;
    return static_cast<int>(value);
}

// The start of a span of `length` moved as little as needed into [low, low + room).
int fitInto(int start, int length, int low, int room)
{
    return std::clamp(start, low, low + std::max(0, room - length));
}

}  // namespace

std::string placementText(const WindowPlacement& placement)
{
    const QRect& g = placement.geometry;
    Json json{{"screen", placement.screen.toStdString()},
              {"x", g.x()},
              {"y", g.y()},
              {"width", g.width()},
              {"height", g.height()},
              {"maximized", placement.maximized}};
    if (placement.fullScreen)
        json["full_screen"] = true;
    return json.dump();
}

std::optional<WindowPlacement> parsePlacement(const std::string& text)
{
    const Json json = Json::parse(text, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    const auto x = intMember(json, "x");
    const auto y = intMember(json, "y");
    const auto width = intMember(json, "width");
    const auto height = intMember(json, "height");
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0)
        return std::nullopt;
    WindowPlacement placement;
    placement.geometry = QRect(*x, *y, *width, *height);
    if (const auto screen = json.find("screen"); screen != json.end() && screen->is_string())
        placement.screen = QString::fromStdString(screen->get<std::string>());
    if (const auto maximized = json.find("maximized"); maximized != json.end() && maximized->is_boolean())
        placement.maximized = maximized->get<bool>();
    if (const auto full = json.find("full_screen"); full != json.end() && full->is_boolean())
        placement.fullScreen = full->get<bool>();
    return placement;
}

WindowPlacement fitPlacement(const WindowPlacement& saved, const std::vector<ScreenArea>& screens, QSize minimum)
{
    const auto same =
        std::find_if(screens.begin(), screens.end(), [&](const ScreenArea& s) { return s.name == saved.screen; });
    const bool screenIsThere = same != screens.end();
    const ScreenArea& screen = screenIsThere ? *same : screens.front();
    const QRect area = screen.available;

    const int width = std::max(minimum.width(), std::min(saved.geometry.width(), area.width()));
    const int height = std::max(minimum.height(), std::min(saved.geometry.height(), area.height()));
    // Coordinates of a screen that is gone mean nothing on another one.
    const QPoint wanted = screenIsThere ? saved.geometry.topLeft()
                                        : QPoint(area.x() + (area.width() - width) / 2,
                                                 area.y() + (area.height() - height) / 2);
    const QRect geometry(fitInto(wanted.x(), width, area.x(), area.width()),
                         fitInto(wanted.y(), height, area.y(), area.height()), width, height);
    return WindowPlacement{screen.name, geometry, saved.maximized, saved.fullScreen && screenIsThere};
}

WindowPlacement firstPlacement(QSize size, const std::vector<ScreenArea>& screens, QSize minimum)
{
    // Placed as a window whose screen has gone would be: centred on the primary screen.
    return fitPlacement(WindowPlacement{QString(), QRect(QPoint(0, 0), size), false, false}, screens, minimum);
}

}  // namespace pacelark
