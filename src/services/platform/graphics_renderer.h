#pragma once

#include <QString>

namespace pacelark {

// Whether the display server lets OpenGL draw directly on a graphics card. An X server
// without DRI2 or DRI3 (a virtual or remote screen such as Xvfb, Xvnc or X over ssh) leaves
// OpenGL only a software rasteriser, which this tells without loading any OpenGL driver.
// True wherever it cannot be told this way. Needs the QGuiApplication.
bool offersDirectRendering();

// The OpenGL renderer of this session (GL_RENDERER of a throwaway context, such as
// "llvmpipe (LLVM 15.0.6, 256 bits)" or "Mesa Intel(R) UHD Graphics 620"); empty when no
// OpenGL context can be made. It loads the OpenGL driver into the process, so ask only when
// the answer matters. Needs the QGuiApplication; call before any window exists.
QString openGlRendererName();

// Whether an OpenGL renderer draws on the processor rather than on a graphics card: Mesa's
// llvmpipe, softpipe and swrast, and the software renderers of other systems.
bool isSoftwareRasteriser(const QString& renderer);

}  // namespace pacelark
