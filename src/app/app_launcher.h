#pragma once

#include "app/startup.h"
#include "services/cloud_setup/configured_database.h"

#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>

namespace pacelark {

class DesktopBrightness;
class StartupErrorView;

// Brings the app up. When start-up fails it shows the start-up error window instead, which
// either ends the run (closed, or "Quit") or, once a damaged file has been moved aside, runs
// start-up again in this process.
class AppLauncher : public QObject {
    Q_OBJECT
public:
    // The exit code of a run that ended at the error window.
    static constexpr int kStartupFailed = 1;

    explicit AppLauncher(db::CloudOptions cloud = cloud_setup::buildCloudOptions(),
                         std::function<void(AppRuntime&)> onStarted = {}, QObject* parent = nullptr);
    ~AppLauncher() override;

    // Runs start-up; it ends in the root window or in the error window.
    void start();
    AppRuntime* runtime() const { return runtime_.get(); }

signals:
    // The run is over with this exit code.
    void finished(int exitCode);

private:
    QCoro::Task<void> run();
    void showFailure(std::exception_ptr failure);
    void applyDesktopColours();
    void closeFailure();

    db::CloudOptions cloud_;
    std::function<void(AppRuntime&)> onStarted_;
    std::unique_ptr<AppRuntime> runtime_;
    std::unique_ptr<QQmlApplicationEngine> errorEngine_;
    QPointer<StartupErrorView> errorView_;
    std::unique_ptr<DesktopBrightness> brightness_;
    bool quitOnLastWindowClosed_ = true;
};

}  // namespace pacelark
