#pragma once

#include <QString>

#include <functional>

namespace pacelark {

// How the app's windows are drawn. The software scene graph draws on the processor and
// repaints only the parts of the window that changed, which costs far less than a software
// OpenGL rasteriser redrawing the whole window each frame; on a graphics card the platform's
// default graphics API is the better choice.
enum class SceneGraphBackend { software, openGl, platformDefault };

// The environment variable through which a user forces a backend: "software" or "opengl".
inline constexpr const char* kSceneGraphVariable = "PACELARK_SCENE_GRAPH";

// The choice for a session: the user's setting if it names a backend; else software when
// there is no screen to draw on (`platformName` "offscreen" or "minimal"), when the display
// server offers no direct rendering, or when OpenGL is missing or a software rasteriser; else
// the platform's default. Each question is asked only when the answers before leave it open:
// the OpenGL renderer costs an OpenGL driver loaded into the process (some 50 MiB for Mesa's
// llvmpipe), the rest costs next to nothing.
SceneGraphBackend chooseSceneGraphBackend(const QString& setting, const QString& platformName,
                                          const std::function<bool()>& directRendering,
                                          const std::function<QString()>& openGlRenderer);

// Chooses and applies the backend for this process's windows. Call once the QGuiApplication
// exists and before the first window. Qt's own QT_QUICK_BACKEND or QSG_RHI_BACKEND, when set,
// are left to decide; a setting that names no backend is reported in one console line.
void selectSceneGraphBackend();

}  // namespace pacelark
