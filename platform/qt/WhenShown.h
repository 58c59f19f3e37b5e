#pragma once

#include <functional>

class QWidget;

namespace qorvane::platform {

// Runs action when the widget first appears, just before it is laid out and
// drawn with its window, or at once when it is visible already. Actions on
// one widget run in the order given; they go with the widget unrun if it
// goes first.
//
// Measuring text needs Qt's list of the system's fonts, which is filled in
// the background while the window loads its table (see Application). What
// measures text as soon as it is set (a control's font, a frame's caption)
// waits here, so that building the window never waits for that list.
void WhenShown(QWidget* widget, std::function<void()> action);

}  // namespace qorvane::platform
