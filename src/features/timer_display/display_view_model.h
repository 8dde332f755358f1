#pragma once

#include "features/core/async_status.h"
#include "features/timer_face/timer_record.h"
#include "engine/chime_schedule.h"
#include "features/core/view_model.h"
#include "models/cues_model.h"
#include "models/timing.h"
#include "services/platform/screen_wake_lock.h"
#include "services/preferences/display_options.h"
#include "services/platform/window_modes.h"
#include "themes/theme_state.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QColor>
#include <QString>
#include <QStringList>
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
    // The cues the controller publishes: titles of the active timer and the next, the message to
    // the speaker (empty: none), whether it flashes, blackout. Empty and off while it publishes
    // none, as an older controller.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString nextTitle READ nextTitle NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool messageFlash READ messageFlash NOTIFY changed)
    Q_PROPERTY(bool blackout READ blackout NOTIFY changed)
    // The controller deleted the schedule whose timer it last published: the page says so
    // instead of showing that timer, until the controller publishes another.
    Q_PROPERTY(bool scheduleDeleted READ scheduleDeleted NOTIFY changed)
    // This device's display options.
    Q_PROPERTY(bool showClock READ showClock NOTIFY changed)
    Q_PROPERTY(bool neverFlash READ neverFlash NOTIFY changed)
    // Which window this is, for the layout it remembers: "page" for the display page, or a
    // second-screen window's key with its screen's name.
    Q_PROPERTY(QString windowKey READ windowKey WRITE setWindowKey NOTIFY controllerIdChanged)
    // The layout shown, by name: this window's choice, else the controller's default, else ring.
    Q_PROPERTY(QString layout READ layout NOTIFY changed)
    Q_PROPERTY(QStringList layouts READ layouts CONSTANT)
    // The shown phase by name ("standard", "warning", "final", "overtime", "paused"; empty
    // without a timer), its word, and whether the layout shows the word.
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString phaseWord READ phaseWord NOTIFY changed)
    Q_PROPERTY(bool showPhaseWord READ showPhaseWord NOTIFY changed)
    // When the next entry is expected to start (the time of day the running timer reaches
    // zero, in the locale's short form), or empty when that is not known.
    Q_PROPERTY(QString nextStart READ nextStart NOTIFY changed)
    // The controller's branding: whether it has one, its background, the text and accent
    // colours that read on it, and its logo as an image address (empty: none).
    Q_PROPERTY(bool branded READ branded NOTIFY changed)
    Q_PROPERTY(QColor brandBackground READ brandBackground NOTIFY changed)
    Q_PROPERTY(QColor brandText READ brandText NOTIFY changed)
    Q_PROPERTY(QColor brandAccent READ brandAccent NOTIFY changed)
    Q_PROPERTY(QString logoSource READ logoSource NOTIFY changed)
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
    QString title() const { return title_; }
    QString nextTitle() const { return nextTitle_; }
    QString message() const { return message_; }
    bool messageFlash() const { return messageFlash_; }
    bool blackout() const { return blackout_; }
    bool scheduleDeleted() const { return scheduleDeleted_; }
    bool showClock() const { return showClock_; }
    bool neverFlash() const { return neverFlash_; }
    QString windowKey() const { return windowKey_; }
    void setWindowKey(const QString& key);
    QString layout() const { return layout_; }
    QStringList layouts() const;
    QString phase() const { return phase_; }
    QString phaseWord() const { return phaseWord_; }
    bool showPhaseWord() const { return showPhaseWord_; }
    QString nextStart() const { return nextStart_; }
    bool branded() const { return branded_; }
    QColor brandBackground() const { return brandBackground_; }
    QColor brandText() const { return brandText_; }
    QColor brandAccent() const { return brandAccent_; }
    QString logoSource() const { return logoSource_; }

    // The layout's name as a menu shows it.
    Q_INVOKABLE QString layoutLabel(const QString& name) const;
    // Remembers `name` as this window's layout (an unknown name is ignored).
    Q_INVOKABLE void chooseLayout(const QString& name);
    // Makes `name` the layout this device's controller's displays open with (own controller
    // only).
    Q_INVOKABLE void setControllerDefaultLayout(const QString& name);
    // The word a display shows for a phase, by the phase's name.
    static QString phaseWordOf(const QString& phase);

    Q_INVOKABLE void toggleFullScreen();
    Q_INVOKABLE void setFullScreen(bool on);
    // Fetches the controller again; the error stays on screen until the fetch ends.
    Q_INVOKABLE void retry();

signals:
    void controllerIdChanged();
    void viewChanged();
    void changed();
    void fullScreenChanged();
    // The controller pressed Flash since this page had its first cues (never with Never flash).
    void flashRequested();

protected:
    void build(state::Ref ref) override;

private:
    WindowModes* windowModes();
    void followWindow(QQuickWindow* window);
    void onVisibilityChanged(QWindow::Visibility visibility);
    // The flag alone, as the window shows it.
    void setFullScreenShown(bool on);
    // Takes the cues (null: none heard yet) and says whether they ask for a flash.
    bool takeCues(const MCuesPtr& cues);
    void takeLayout(state::Ref ref, const MCuesPtr& cues, const DisplayOptions& options);
    void takePhase(const MTimerControllerPtr& shown, Instant now);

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
    // The speaker's chimes, when this computer's displays are set to chime.
    ChimeSchedule chime_{ChimeSettings{}};
    ThemeStatePtr shownUserTheme_;
    bool fullScreen_ = false;
    QString title_;
    QString nextTitle_;
    QString message_;
    bool messageFlash_ = false;
    bool blackout_ = false;
    bool scheduleDeleted_ = false;
    bool showClock_ = false;
    bool neverFlash_ = false;
    QString windowKey_ = QStringLiteral("page");
    QString layout_ = QStringLiteral("ring");
    QString phase_;
    QString phaseWord_;
    bool showPhaseWord_ = false;
    QString nextStart_;
    bool unlimitedCountUp_ = false;
    void takeBranding(state::Ref ref);
    bool branded_ = false;
    QColor brandBackground_;
    QColor brandText_;
    QColor brandAccent_;
    QString logoSource_;
    // The flash count of the first cues heard and after; none before them, so that a page that
    // opens after a flash does not flash.
    std::optional<std::int64_t> seenFlashCount_;
};

}  // namespace pacelark
