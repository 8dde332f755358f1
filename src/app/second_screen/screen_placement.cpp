#include "app/second_screen/screen_placement.h"

#include <algorithm>

namespace pacelark {

ScreenPlacement placeSecondScreen(const std::vector<ScreenInfo>& screens, const QString& chosen,
                                  std::optional<bool> fullScreen)
{
    if (screens.empty())
        return {};
    const auto at = [&](auto begin) { return static_cast<int>(std::distance(screens.begin(), begin)); };
    const auto wanted =
        std::find_if(screens.begin(), screens.end(), [&](const ScreenInfo& s) { return !chosen.isEmpty() && s.name == chosen; });
    if (wanted != screens.end())
        return {at(wanted), fullScreen.value_or(screens.size() > 1)};
    const auto primary = std::find_if(screens.begin(), screens.end(), [](const ScreenInfo& s) { return s.primary; });
    return {primary != screens.end() ? at(primary) : 0, false};
}

QRect windowedGeometry(const QRect& screen)
{
    const QSize size(screen.width() * 2 / 3, screen.height() * 2 / 3);
    return QRect(screen.x() + (screen.width() - size.width()) / 2, screen.y() + (screen.height() - size.height()) / 2,
                 size.width(), size.height());
}

}  // namespace pacelark
