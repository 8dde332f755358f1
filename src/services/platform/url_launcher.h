#pragma once

#include "state/state.h"

#include <QUrl>

#include <memory>

namespace pacelark {

// How a link is to be opened.
enum class LaunchMode {
    // The platform's handler for the link's scheme (browser, mail program).
    platformDefault,
    // A web view inside the app where the platform has one; otherwise as platformDefault.
    inAppWebView,
};

// Opens links outside the app. Callers hand a link over and do not wait for the outcome.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // Returns whether the platform accepted the link; a refused link has no other effect.
    virtual bool launch(const QUrl& url, LaunchMode mode) = 0;
};

// The desktop's handlers through QDesktopServices. Desktops have no in-app web view, so both
// modes open the link in the default program.
class DesktopUrlLauncher final : public UrlLauncher {
public:
    bool launch(const QUrl& url, LaunchMode mode) override;
};

// The launcher views use: the desktop's, unless a test supplies its own. Lives for the run.
extern const std::shared_ptr<const state::Provider<std::shared_ptr<UrlLauncher>>> urlLauncherProvider;

}  // namespace pacelark
