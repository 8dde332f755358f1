#include "features/timer_display/display_view_model.h"

#include "engine/live_cues.h"
#include "engine/own_timer.h"
#include "engine/updating_timer.h"
#include "features/theme/theme_resolver.h"
#include "services/providers/branding_service.h"
#include "services/providers/controller_service.h"
#include "services/providers/id_service.h"
#include "themes/branding_colors.h"
#include "services/providers/cues_service.h"
#include "features/timer_display/display_layout.h"
#include "services/preferences/display_layouts.h"
#include "services/preferences/display_options.h"
#include "services/platform/window_manager.h"
#include "themes/theme_provider.h"

#include <QDateTime>
#include <QLocale>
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
    // The record at hand: the current one, or the last one kept while reloading or failed. It
    // goes to the timer view with the phase the page's theme shows, both of one reading of the
    // clock; the view holds its time at that phase until the record comes again for the next.
    const auto& kept = value.valueOrNull();
    const MTimerControllerPtr shown = kept ? *kept : nullptr;
    // The active entry's kind, as the controller's cues say (a countdown without them).
    const MCuesPtr cues = ownController_ ? ref.watch(liveCuesProvider)
                                         : ref.watch(followedCuesProvider(controllerId_.toStdString()));
    // Taken before the theme: a deleted schedule's page is calm whatever its timer's phase.
    const bool flash = takeCues(cues);
    const bool countsUp = cues && cues->content().timerKind == std::optional<std::string>("count_up");
    // Counting up without a limit, nothing is ever late.
    unlimitedCountUp_ = countsUp && !cues->content().countUpLimit;
    if (shown) {
        const Instant now = clock::now();
        // Without a limit the look never changes, so the face has no phase to wait for.
        record_ = (unlimitedCountUp_ ? TimerRecord(shown) : TimerRecord(shown, shown->timingAt(now)))
                      .withCounting(countsUp ? TimerRecord::Counting::up : TimerRecord::Counting::down);
        const Timing looks = unlimitedCountUp_ ? Timing::under : themedTimingAt(*shown, now);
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
    takeLayout(ref, cues, options);
    takeBranding(ref);
    takePhase(shown, shown ? clock::now() : Instant{});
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

void DisplayViewModel::takeLayout(state::Ref ref, const MCuesPtr& cues, const DisplayOptions& options)
{
    const DisplayLayoutChoices choices = ref.watch(displayLayoutChoicesProvider);
    std::optional<std::string> chosen;
    if (const auto found = choices.byWindow.find(windowKey_.toStdString()); found != choices.byWindow.end())
        chosen = found->second;
    const DisplayLayout shownLayout = resolveDisplayLayout(chosen, cues ? cues->content().displayLayout : std::nullopt);
    layout_ = QString::fromUtf8(displayLayoutName(shownLayout).data(),
                                static_cast<qsizetype>(displayLayoutName(shownLayout).size()));
    showPhaseWord_ = options.phaseWords.value_or(phaseWordsByDefault(shownLayout));
}

void DisplayViewModel::takePhase(const MTimerControllerPtr& shown, Instant now)
{
    nextStart_.clear();
    if (!shown) {
        phase_.clear();
        phaseWord_.clear();
        return;
    }
    const DisplayPhase phase = displayPhaseAt(*shown, now);
    const std::string_view name = displayPhaseName(unlimitedCountUp_ && phase != DisplayPhase::paused
                                                       ? DisplayPhase::standard : phase);
    phase_ = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    phaseWord_ = phaseWordOf(phase_);
    // The next entry follows the running one when it reaches zero, as far as a display knows.
    if (const auto zero = shown->zeroInstant(); zero && shown->isRunning() && !nextTitle_.isEmpty()) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(zero->time_since_epoch()).count();
        nextStart_ = QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms).time(), QLocale::ShortFormat);
    }
}

void DisplayViewModel::takeBranding(state::Ref ref)
{
    std::string id = controllerId_.toStdString();
    if (ownController_) {
        const auto own = ref.watch(controllerIdProvider);
        id = own.valueOrNull() ? *own.valueOrNull() : std::string();
    }
    const BrandingPtr branding = id.empty() ? nullptr : ref.watch(followedBrandingProvider(id));
    // The colours come with a background; the logo shows with or without them.
    branded_ = branding && branding->background;
    logoSource_.clear();
    if (branded_) {
        const BrandingColors colours = brandingColors(*branding->background, branding->accent);
        brandBackground_ = colours.background;
        brandText_ = colours.text;
        brandAccent_ = colours.accent;
    }
    if (branding && branding->hasLogo())
        logoSource_ = QStringLiteral("data:image/%1;base64,").arg(branding->logoType == LogoType::svg ? QStringLiteral("svg+xml")
                                                               : QString::fromLatin1(logoTypeName(branding->logoType))) +
                      QString::fromLatin1(branding->logo.toBase64());
}

QString DisplayViewModel::phaseWordOf(const QString& phase)
{
    if (phase == QLatin1String("standard"))
        return tr("On time");
    if (phase == QLatin1String("warning"))
        return tr("Wrap up");
    if (phase == QLatin1String("final"))
        return tr("Final");
    if (phase == QLatin1String("overtime"))
        return tr("Overtime");
    if (phase == QLatin1String("paused"))
        return tr("Paused");
    return {};
}

void DisplayViewModel::setWindowKey(const QString& key)
{
    setInput(windowKey_, key, &DisplayViewModel::controllerIdChanged);
}

QStringList DisplayViewModel::layouts() const
{
    QStringList names;
    for (DisplayLayout layout : kDisplayLayouts)
        names << QString::fromUtf8(displayLayoutName(layout).data(), static_cast<qsizetype>(displayLayoutName(layout).size()));
    return names;
}

QString DisplayViewModel::layoutLabel(const QString& name) const
{
    switch (displayLayoutFromName(name.toStdString()).value_or(DisplayLayout::ring)) {
    case DisplayLayout::ring: return tr("Ring");
    case DisplayLayout::digits: return tr("Digits");
    case DisplayLayout::clock: return tr("Clock");
    case DisplayLayout::agenda: return tr("Agenda");
    case DisplayLayout::minimal: return tr("Minimal");
    }
    return {};
}

void DisplayViewModel::chooseLayout(const QString& name)
{
    if (!displayLayoutFromName(name.toStdString()))
        return;
    auto setting = state::readNotifier(container(), displayLayoutChoicesProvider);
    DisplayLayoutChoices choices = setting->state();
    choices.byWindow[windowKey_.toStdString()] = name.toStdString();
    // A lost write only costs this window its choice at the next start.
    setting->showAndStoreLater(std::move(choices));
}

void DisplayViewModel::setControllerDefaultLayout(const QString& name)
{
    if (!ownController_ || !displayLayoutFromName(name.toStdString()))
        return;
    state::readNotifier(container(), liveCuesProvider)
        ->setDisplayLayout(name == QLatin1String("ring") ? std::nullopt : std::optional(name.toStdString()));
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
