#include "app/scene_graph_backend.h"

#include "services/platform/graphics_renderer.h"

#include <QGuiApplication>
#include <QQuickWindow>

#include <cstdio>

namespace pacelark {
namespace {

// Where Qt Quick draws through something other than OpenGL by default (Direct3D, Metal), the
// OpenGL renderer says nothing about how the windows will be drawn.
constexpr bool kDefaultIsOpenGl =
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS) || defined(Q_OS_IOS)
    false;
#else
    true;
#endif

}  // namespace

SceneGraphBackend chooseSceneGraphBackend(const QString& setting, const QString& platformName,
                                          const std::function<bool()>& directRendering,
                                          const std::function<QString()>& openGlRenderer)
{
    if (setting.compare("software", Qt::CaseInsensitive) == 0)
        return SceneGraphBackend::software;
    if (setting.compare("opengl", Qt::CaseInsensitive) == 0)
        return SceneGraphBackend::openGl;
    if (platformName == "offscreen" || platformName == "minimal")
        return SceneGraphBackend::software;
    if (!kDefaultIsOpenGl)
        return SceneGraphBackend::platformDefault;
    if (!directRendering())
        return SceneGraphBackend::software;
    const QString renderer = openGlRenderer();
    if (renderer.isEmpty() || isSoftwareRasteriser(renderer))
        return SceneGraphBackend::software;
    return SceneGraphBackend::platformDefault;
}

void selectSceneGraphBackend()
{
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        return;
    const QString setting = qEnvironmentVariable(kSceneGraphVariable).trimmed();
    if (!setting.isEmpty() && setting.compare("software", Qt::CaseInsensitive) != 0 &&
        setting.compare("opengl", Qt::CaseInsensitive) != 0) {
        std::fprintf(stderr, "pacelark: %s=%s names no backend (software or opengl); choosing by the graphics driver\n",
                     kSceneGraphVariable, qPrintable(setting));
    }
    switch (chooseSceneGraphBackend(setting, QGuiApplication::platformName(), offersDirectRendering,
                                    openGlRendererName)) {
    case SceneGraphBackend::software:
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        break;
    case SceneGraphBackend::openGl:
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        break;
    case SceneGraphBackend::platformDefault:
        break;
    }
}

}  // namespace pacelark
