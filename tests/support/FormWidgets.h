#pragma once

// The widgets of the main window, found by their names.
#include <QApplication>
#include <QWidget>

namespace qorvane::testing {

// The widget of the control with this name in the open main window, or the
// window itself for "Form1"; null when there is none.
template <typename T = QWidget>
T* FormWidget(const char* name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() != QLatin1String("Form1")) continue;
    if (top->objectName() == QLatin1String(name)) return qobject_cast<T*>(top);
    return top->findChild<T*>(QString::fromLatin1(name));
  }
  return nullptr;
}

}  // namespace qorvane::testing
