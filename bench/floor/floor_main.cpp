// The floor of the app benchmark: what the toolkit itself costs for a minimal Qt Quick
// Controls window in the Material style. Prints the monotonic time of its first frame on
// screen ("first-frame <ns>") and stays open until it is ended.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <atomic>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle("Material");
    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [](QObject* root) {
        auto* window = qobject_cast<QQuickWindow*>(root);
        if (!window) {
            std::fprintf(stderr, "floor: the window did not load\n");
            QCoreApplication::exit(1);
            return;
        }
        static std::atomic<bool> shown{false};
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [] {
                if (shown.exchange(true))
                    return;
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count();
                std::printf("first-frame %lld\n", static_cast<long long>(ns));
                std::fflush(stdout);
            },
            Qt::DirectConnection);
    });
    engine.load(QUrl("qrc:/qt/qml/PacelarkFloor/Floor.qml"));
    return app.exec();
}
