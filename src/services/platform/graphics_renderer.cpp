/*
 * Judges whether OpenGL can use a graphics card, at two levels of cost. offersDirectRendering only
 * queries the X server's extensions, while openGlRendererName creates a context and reads a name
 * that isSoftwareRasteriser can classify. An empty name, the result of a failure, matches none of
 * the software renderers.
 */
#include "services/platform/graphics_renderer.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <array>

#ifdef PACELARK_HAS_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace pacelark {
namespace {

#ifdef PACELARK_HAS_XCB
// The reply is allocated by xcb and must be freed here; a null reply counts as an absent
// extension.
bool hasExtension(xcb_connection_t* connection, const char* name)
{
    const auto cookie = xcb_query_extension(connection, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
    const bool present = reply && reply->present;
    std::free(reply);
    return present;
}
#endif

}  // namespace

bool offersDirectRendering()
{
#ifdef PACELARK_HAS_XCB
    if (QGuiApplication::platformName() != "xcb")
        return true;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    return hasExtension(connection, "DRI3") || hasExtension(connection, "DRI2");
#else
    return true;
#endif
}

QString openGlRendererName()
{
    QOpenGLContext context;
    if (!context.create())
        return {};
    QOffscreenSurface surface;
    // The surface takes the format the context really got, since makeCurrent needs the two to be
    // compatible.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return {};
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    // The text is copied while the context is still current, because the driver owns the original.
    QString renderer = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return renderer;
}

bool isSoftwareRasteriser(const QString& renderer)
{
    static constexpr std::array<const char*, 8> kSoftware{
        "llvmpipe", "softpipe", "swrast", "software rasterizer", "software renderer",
        // Windows: the system's OpenGL 1.1 fallback, and WARP behind the D3D12 mapping layer.
        "gdi generic", "basic render driver", "lavapipe"};
    // Matches part of the name in any case, so "llvmpipe (LLVM 15.0.6, 256 bits)" is found despite
    // its version details.
    for (const char* name : kSoftware) {
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

}  // namespace pacelark
