#include "features/timer_display/display_view_model.h"

#include "engine/live_cues.h"
#include "engine/own_timer.h"
#include "engine/updating_timer.h"
#include "features/theme/theme_resolver.h"
#include "services/providers/controller_service.h"
#include "services/providers/cues_service.h"
#include "services/preferences/display_options.h"
#include "services/platform/window_manager.h"
#include "themes/theme_provider.h"

#include <QQuickWindow>

namespace pacelark {
namespace {

// Always an explicit id: an absent one would mean this device's own controller.
std::optional<std::string> followedId(const QString& controllerId)
{
    return controllerId.toStdString();
}

}  // namespace

DisplayViewModel::DisplayViewModel(QObject* parent) : ViewModel(parent)
{
}

DisplayViewModel::~DisplayViewModel()
{
    if (windowModes_)
        windowModes_->setSystemUiMode(SystemUiMode::edgeToEdge);
    if (wakeLock_)
        wakeLock_->disable();
}

void DisplayViewModel::setControllerId(const QString& id)
{
    if (id != controllerId_)
        seenFlashCount_.reset();  // another controller's flashes so far are not news here
    setInput(controllerId_, id, &DisplayViewModel::controllerIdChanged);
}

void DisplayViewModel::setOwnController(bool own)
{
    if (own != ownController_)
        seenFlashCount_.reset();
    setInput(ownController_, own, &DisplayViewModel::controllerIdChanged);
}

void DisplayViewModel::setView(QQuickItem* view)
{
    if (view == view_)
        return;
    if (view_)
        disconnect(view_, nullptr, this, nullptr);
    view_ = view;
    if (view_) {
        connect(view_, &QQuickItem::windowChanged, this, &DisplayViewModel::followWindow);
        followWindow(view_->window());
    }
    emit viewChanged();
}

void DisplayViewModel::followWindow(QQuickWindow* window)
{
    if (followed_)
        disconnect(followed_, &QWindow::visibilityChanged, this, &DisplayViewModel::onVisibilityChanged);
    followed_ = window;
    if (!followed_)
        return;
    connect(followed_, &QWindow::visibilityChanged, this, &DisplayViewModel::onVisibilityChanged);
    // A window already full screen (it opened so at start-up) is the page's full screen: its
    // toggle and Escape leave it, and so does leaving the page.
    if (followed_->visibility() == QWindow::FullScreen) {
        windowModes();
        setFullScreenShown(true);
    }
}

void DisplayViewModel::onVisibilityChanged(QWindow::Visibility visibility)
{
    // The window manager (or its user) may enter or leave full screen by itself: the page
    // follows, so its app bar and toggle tell the truth. Hidden and minimised say neither.
    if (visibility == QWindow::FullScreen)
        setFullScreenShown(true);
    else if (visibility == QWindow::Windowed || visibility == QWindow::Maximized)
        setFullScreenShown(false);
}

void DisplayViewModel::setFullScreenShown(bool on)
{
    if (on == fullScreen_)
        return;
    fullScreen_ = on;
    emit fullScreenChanged();
}

void DisplayViewModel::build(state::Ref ref)
{
    // Asked at every build, so a redraw for a new record or theme asserts it again.
    wakeLock_ = ref.read(screenWakeLockProvider);
    wakeLock_->enable();

    const auto value = ref.watch(ownController_ ? ownTimerProvider
                                                : updatingTimerControllerProvider(followedId(controllerId_)));
    const ThemeStatePtr userTheme = ref.watch(themeProvider);
    const bool flash = takeCues(ownController_ ? ref.watch(liveCuesProvider)
                                               : ref.watch(followedCuesProvider(controllerId_.toStdString())));
    // The record at hand: the current one, or the last one kept while reloading or failed. It
    // goes to the timer view with the phase the page's theme shows, both of one reading of the
    // clock; the view holds its time at that phase until the record comes again for the next.
    const auto& kept = value.valueOrNull();
    const MTimerControllerPtr shown = kept ? *kept : nullptr;
    if (shown) {
        const Instant now = clock::now();
        const Timing phase = shown->timingAt(now);
        record_ = TimerRecord(shown, phase);
        const Timing looks = themedTimingAt(*shown, now);
        // The same theme object while the look and the user's theme stay, so that a new record
        // in the warning phase does not start the theme's fade again.
        if (looks != shownPhase_ || userTheme != shownUserTheme_ || !theme_.isValid())
            theme_ = themeStateToQml(themeForTiming(looks, userTheme));
        shownPhase_ = looks;
    }
    // The timer of a deleted schedule is over, whatever phase it stood in: its page is calm.
    if (shown && scheduleDeleted_) {
        theme_ = themeStateToQml(userTheme);
        shownPhase_.reset();
    } else if (!shown) {
        record_ = TimerRecord();
        theme_ = themeStateToQml(userTheme);
        shownPhase_.reset();
    }
    shownUserTheme_ = userTheme;
    // A retry keeps the error on screen until its fetch has ended. The own controller shows
    // loading until it publishes its first timer.
    status_ = kept && !shown ? AsyncStatus::Loading : AsyncStatus::of(value);

    // A display of this computer's own controller stays quiet: its schedule page chimes already.
    chime_.setSettings(ownController_ ? ChimeSettings{} : ref.watch(displayChimeProvider));
    chime_.follow(shown ? shown->warningInstant() : std::nullopt, shown ? shown->zeroInstant() : std::nullopt);

    const DisplayOptions options = ref.watch(displayOptionsProvider);
    showClock_ = options.showClock;
    neverFlash_ = options.neverFlash;
    emit changed();
    if (flash && !neverFlash_)
        emit flashRequested();
}

bool DisplayViewModel::takeCues(const MCuesPtr& cues)
{
    static const MCues::Content none;
    const MCues::Content& content = cues ? cues->content() : none;
    title_ = QString::fromStdString(content.title.value_or(std::string()));
    nextTitle_ = QString::fromStdString(content.nextTitle.value_or(std::string()));
    const bool shownMessage = content.messageShown && !content.message.empty();
    message_ = shownMessage ? QString::fromStdString(content.message) : QString();
    messageFlash_ = shownMessage && content.messageFlash;
    blackout_ = content.blackout;
    scheduleDeleted_ = content.scheduleDeleted;
    if (!cues)
        return false;
    const bool flash = seenFlashCount_ && *seenFlashCount_ != content.flashCount;
    seenFlashCount_ = content.flashCount;
    return flash;
}

void DisplayViewModel::retry()
{
    // The document itself is fetched again: the failed fetch would otherwise be handed back
    // to the recomputed timer as it was.
    const std::optional<std::string> id = ownController_ ? std::nullopt : followedId(controllerId_);
    container().invalidate(*defaultTimerControllerProvider(id));
    container().invalidate(*updatingTimerControllerProvider(id));
    if (ownController_)
        container().invalidate(*ownTimerProvider);
}

void DisplayViewModel::toggleFullScreen()
{
    setFullScreen(!fullScreen_);
}

void DisplayViewModel::setFullScreen(bool on)
{
    if (on == fullScreen_)
        return;
    setFullScreenShown(on);
    if (WindowModes* modes = windowModes())
        modes->setSystemUiMode(on ? SystemUiMode::immersive : SystemUiMode::manual);
}

WindowModes* DisplayViewModel::windowModes()
{
    if (!windowModes_ && view_ && view_->window())
        windowModes_ = std::make_unique<DesktopWindowModes>(view_->window(), windowsAreManaged());
    return windowModes_.get();
}

}  // namespace pacelark
