#pragma once

// The Qt side of the toolkit's controls and containers.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/Control.h"

namespace qorvane::platform {

// A control's widget. Its container's widget owns it and may take it down
// first; the guard tells.
struct Control::Impl {
  explicit Impl(QWidget* widget) : widget(widget), guard(widget) {}
  QWidget* const widget;
  QPointer<QWidget> guard;
};

// The widget that a form's or a frame's controls are children of.
struct Container::Area {
  QWidget* widget;
};

inline std::unique_ptr<Control::Impl> Native(QWidget* widget) {
  return std::make_unique<Control::Impl>(widget);
}

inline QWidget* WidgetOf(const Control& control) { return control.impl().widget; }
inline QWidget* ClientWidget(const Container& container) { return container.ClientArea().widget; }

}  // namespace qorvane::platform
