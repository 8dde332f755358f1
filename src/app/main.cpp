#include "app/startup.h"
#include "services/platform/platform_registry.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <exception>

Q_IMPORT_QML_PLUGIN(PacelarkPlugin)
Q_IMPORT_QML_PLUGIN(Pacelark_AppPlugin)

namespace {

QCoro::Task<void> run(std::unique_ptr<pacelark::AppRuntime>& runtime)
{
    try {
        runtime = co_await pacelark::startUp();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pacelark: start-up failed: %s\n", e.what());
        QCoreApplication::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    pacelark::registerPlatformServices(pacelark::defaultPlatformRegistrations());
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("Pacelark");
    QGuiApplication::setDesktopFileName("pacelark");
    QQuickStyle::setStyle("Material");

    std::unique_ptr<pacelark::AppRuntime> runtime;
    auto starting = run(runtime);
    const int code = app.exec();
    runtime.reset();
    return code;
}
