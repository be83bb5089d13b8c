#pragma once

#include <xcb/xcb.h>

namespace qelvane::X11Connection {

// The X server connection Qt opened; null when the app does not run on xcb (Wayland, offscreen) or before
// there is an application. The one place the shell's X11 helpers get it.
xcb_connection_t* qt();

// The atom named `name`: made when the server has none yet, unless `onlyIfExists`; XCB_ATOM_NONE when the
// server does not answer (or, with `onlyIfExists`, has no such atom).
xcb_atom_t atom(xcb_connection_t* connection, const char* name, bool onlyIfExists = false);

} // namespace qelvane::X11Connection
