#pragma once

#include "state/state.h"
#include "themes/theme_state.h"

#include <QObject>

#include <memory>

namespace pacelark {

// Whether the platform prefers light or dark, and when that changes. Lives on the UI thread.
class PlatformBrightness : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual Brightness brightness() const = 0;

signals:
    void brightnessChanged();
};

// Light or dark by the lightness of the application palette's window colour.
Brightness paletteBrightness();

// Where the platform's brightness comes from: the desktop's setting unless a test supplies its
// own. Lives for the whole run.
extern const std::shared_ptr<const state::Provider<std::shared_ptr<PlatformBrightness>>> platformBrightnessSourceProvider;

// The platform's brightness as a state that follows its changes.
class PlatformBrightnessState : public state::Notifier<Brightness> {
public:
    Brightness build() override;
};

using PlatformBrightnessProvider = state::NotifierProvider<PlatformBrightnessState>;
extern const std::shared_ptr<const PlatformBrightnessProvider> platformBrightnessProvider;

}  // namespace pacelark
