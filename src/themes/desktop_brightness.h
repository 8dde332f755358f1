#pragma once

#include "services/platform/desktop_color_scheme.h"
#include "themes/platform_brightness.h"

#include <memory>

namespace pacelark {

// The desktop's light or dark preference (DesktopColorScheme), and where the desktop states
// none, the application palette. Read again whenever the platform announces a palette or theme
// change.
class DesktopBrightness final : public PlatformBrightness {
    Q_OBJECT
public:
    explicit DesktopBrightness(std::unique_ptr<DesktopColorScheme> scheme = std::make_unique<DesktopColorScheme>(),
                               QObject* parent = nullptr);
    Brightness brightness() const override { return current_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Brightness read() const;
    void refresh();

    std::unique_ptr<DesktopColorScheme> scheme_;
    Brightness current_ = Brightness::light;
};

}  // namespace pacelark
