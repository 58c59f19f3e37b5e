#pragma once

// A Qt key press as the controls' KeyDown events give it.
#include <QKeyEvent>

#include "platform/Keys.h"

namespace qorvane::platform {

inline int KeyCodeOf(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return vbKeyReturn;
    case Qt::Key_Delete:
      return vbKeyDelete;
    default:
      return 0;
  }
}

// 1 Shift, 2 Ctrl, 4 Alt, added up.
inline int ShiftOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers();
  return (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) |
         (mods & Qt::AltModifier ? 4 : 0);
}

}  // namespace qorvane::platform
