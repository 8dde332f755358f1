#include "app/app_launcher.h"

#include "app/app_icon.h"
#include "app/failure/startup_error_view.h"
#include "features/theme/scheme_colors.h"
#include "features/theme/theme_colors.h"
#include "themes/desktop_brightness.h"

#include <QGuiApplication>

#include <cstdio>

namespace pacelark {

AppLauncher::AppLauncher(db::CloudOptions cloud, std::function<void(AppRuntime&)> onStarted, QObject* parent)
    : QObject(parent), cloud_(std::move(cloud)), onStarted_(std::move(onStarted))
{
}

AppLauncher::~AppLauncher()
{
    closeFailure();
}

void AppLauncher::start()
{
    run();
}

QCoro::Task<void> AppLauncher::run()
{
    QPointer<AppLauncher> self = this;
    try {
        auto runtime = co_await startUp(cloud_);
        if (!self)
            co_return;
        runtime_ = std::move(runtime);
        if (onStarted_)
            onStarted_(*runtime_);
    } catch (...) {
        if (self)
            self->showFailure(std::current_exception());
    }
}

void AppLauncher::showFailure(std::exception_ptr failure)
{
    const StartupFailure described = describeStartupFailure(failure, StartupContext::current(cloud_.projectId));
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pacelark: start-up failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "pacelark: start-up failed\n");
    }

    errorView_ = new StartupErrorView(described, this);
    // The window calls in from its buttons and its closing: it is torn down once that call has
    // returned.
    connect(
        errorView_, &StartupErrorView::quitRequested, this,
        [this] {
            closeFailure();
            emit finished(kStartupFailed);
        },
        Qt::QueuedConnection);
    connect(
        errorView_, &StartupErrorView::movedAside, this,
        [this] {
            closeFailure();
            start();
        },
        Qt::QueuedConnection);

    // Closing the error window ends the run with the failure's exit code, not the success that
    // the last window closing would give.
    quitOnLastWindowClosed_ = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    brightness_ = std::make_unique<DesktopBrightness>();
    connect(brightness_.get(), &PlatformBrightness::brightnessChanged, this, &AppLauncher::applyDesktopColours);
    applyDesktopColours();

    loadIconFont();
    QGuiApplication::setWindowIcon(appIcon());
    errorEngine_ = std::make_unique<QQmlApplicationEngine>();
    errorEngine_->setInitialProperties({{"failure", QVariant::fromValue<QObject*>(errorView_)}});
    errorEngine_->addImportPath("qrc:/qt/qml");
    errorEngine_->load(QUrl("qrc:/qt/qml/Pacelark/App/qml/StartupErrorWindow.qml"));
    if (errorEngine_->rootObjects().isEmpty()) {
        closeFailure();
        emit finished(kStartupFailed);
    }
}

// Without preferences there is no theme mode: the default theme in the desktop's brightness.
void AppLauncher::applyDesktopColours()
{
    const bool dark = brightness_ && brightness_->brightness() == Brightness::dark;
    AppColors::instance()->current()->setColors(formColors(buildThemeForm(ThemeFamily::standard, dark)));
}

void AppLauncher::closeFailure()
{
    if (!errorEngine_ && !errorView_)
        return;
    if (errorView_)
        errorView_->disconnect(this);
    errorEngine_.reset();
    if (errorView_)
        errorView_->deleteLater();
    brightness_.reset();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_);
}

}  // namespace pacelark
