#include "themes/platform_brightness.h"

#include "themes/desktop_brightness.h"

#include <QGuiApplication>
#include <QPalette>

namespace pacelark {

Brightness paletteBrightness()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Brightness::dark
                                                                                : Brightness::light;
}

const std::shared_ptr<const state::Provider<std::shared_ptr<PlatformBrightness>>> platformBrightnessSourceProvider =
    state::Provider<std::shared_ptr<PlatformBrightness>>::create(
        "platformBrightnessSourceProvider",
        [](state::Ref) -> std::shared_ptr<PlatformBrightness> { return std::make_shared<DesktopBrightness>(); },
        state::Lifetime::KeepAlive);

const std::shared_ptr<const PlatformBrightnessProvider> platformBrightnessProvider = PlatformBrightnessProvider::create(
    "platformBrightnessProvider", [] { return std::make_shared<PlatformBrightnessState>(); });

Brightness PlatformBrightnessState::build()
{
    const auto source = ref().watch(platformBrightnessSourceProvider);
    const auto* raw = source.get();
    const auto connection = QObject::connect(raw, &PlatformBrightness::brightnessChanged, raw,
                                             [this, raw] { setState(raw->brightness()); });
    ref().onDispose([connection] { QObject::disconnect(connection); });
    return source->brightness();
}

}  // namespace pacelark
