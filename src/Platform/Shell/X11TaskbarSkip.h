#pragma once

class QWidget;

namespace qelvane {

// Keeps a window out of task bars and pagers (_NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER) on any EWMH window
// manager. Window managers drop the states when the window is withdrawn, so this is called before every
// show; on a mapped window it asks the window manager to add them. Nothing off X11.
namespace X11TaskbarSkip {

void apply(QWidget& window);

} // namespace X11TaskbarSkip

} // namespace qelvane
