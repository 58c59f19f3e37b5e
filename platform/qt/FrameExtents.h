#pragma once

// The frame a window manager puts round a top-level window, known before the
// window is first shown. Not part of the toolkit's interface.
#include <QMargins>
#include <optional>

class QWindow;

namespace qorvane::platform {

// Asks the window manager for the frame it will give the window, before the
// window is mapped (X11: _NET_REQUEST_FRAME_EXTENTS), and waits briefly for
// the answer. Nothing where the platform or the window manager cannot tell.
std::optional<QMargins> AnnouncedFrame(QWindow& window);

}  // namespace qorvane::platform
