/*
 * Detects a window manager by reading one property of the X root window. Where the question cannot
 * be put to an X server, the answer is true, so callers do not start placing windows themselves
 * without evidence.
 */
#include "services/platform/window_manager.h"

#include <QGuiApplication>

#ifdef PACELARK_HAS_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace pacelark {

bool windowsAreManaged()
{
#ifdef PACELARK_HAS_XCB
    if (QGuiApplication::platformName() != "xcb")
        return true;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    // A window manager that follows the desktop conventions names its check window on the root.
    constexpr const char* kCheck = "_NET_SUPPORTING_WM_CHECK";
    // The argument 1 asks only for an existing atom. XCB_ATOM_NONE then means that no client has
    // used the name, so no conforming window manager has announced itself.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(kCheck)), kCheck), nullptr);
    if (!atom)
        return true;
    const xcb_atom_t check = atom->atom;
    std::free(atom);
    if (check == XCB_ATOM_NONE)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // One 32-bit unit is enough, as only the presence of a value counts; a missing property has
    // length 0.
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool managed = property && xcb_get_property_value_length(property) > 0;
    std::free(property);
    return managed;
#else
    return true;
#endif
}

}  // namespace pacelark
