#pragma once

#include "features/core/async_status.h"
#include "features/timer_face/timer_record.h"
#include "features/core/view_model.h"
#include "models/timing.h"
#include "services/platform/screen_wake_lock.h"
#include "services/platform/window_modes.h"
#include "themes/theme_state.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace pacelark {

// The display page: follows one controller's timer, gives the page the timer's theme, keeps
// the screen awake while the page is open, and switches the page's window to full screen and
// back; the full-screen flag also follows the window when the window manager enters or leaves
// full screen. Leaving the page restores the window and lets the screen sleep.
class DisplayViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString controllerId READ controllerId WRITE setControllerId NOTIFY controllerIdChanged)
    // Follows this device's own controller instead of `controllerId`, straight from its runner
    // (no round trip through the database); loading until it has published a timer.
    Q_PROPERTY(bool ownController READ ownController WRITE setOwnController NOTIFY controllerIdChanged)
    // The page; its window is the one that goes full screen.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(pacelark::AsyncStatus::Status status READ status NOTIFY changed)
    Q_PROPERTY(pacelark::TimerRecord record READ record NOTIFY changed)
    Q_PROPERTY(QVariant theme READ theme NOTIFY changed)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged)
public:
    explicit DisplayViewModel(QObject* parent = nullptr);
    ~DisplayViewModel() override;

    QString controllerId() const { return controllerId_; }
    void setControllerId(const QString& id);
    bool ownController() const { return ownController_; }
    void setOwnController(bool own);
    QQuickItem* view() const { return view_; }
    void setView(QQuickItem* view);
    AsyncStatus::Status status() const { return status_; }
    const TimerRecord& record() const { return record_; }
    QVariant theme() const { return theme_; }
    bool fullScreen() const { return fullScreen_; }

    Q_INVOKABLE void toggleFullScreen();
    Q_INVOKABLE void setFullScreen(bool on);
    // Fetches the controller again; the error stays on screen until the fetch ends.
    Q_INVOKABLE void retry();

signals:
    void controllerIdChanged();
    void viewChanged();
    void changed();
    void fullScreenChanged();

protected:
    void build(state::Ref ref) override;

private:
    WindowModes* windowModes();
    void followWindow(QQuickWindow* window);
    void onVisibilityChanged(QWindow::Visibility visibility);
    // The flag alone, as the window shows it.
    void setFullScreenShown(bool on);

    QString controllerId_;
    bool ownController_ = false;
    QPointer<QQuickItem> view_;
    QPointer<QQuickWindow> followed_;
    std::unique_ptr<WindowModes> windowModes_;
    std::shared_ptr<ScreenWakeLock> wakeLock_;
    AsyncStatus::Status status_ = AsyncStatus::Loading;
    TimerRecord record_;
    QVariant theme_;
    std::optional<Timing> shownPhase_;
    ThemeStatePtr shownUserTheme_;
    bool fullScreen_ = false;
};

}  // namespace pacelark
