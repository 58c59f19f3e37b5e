#pragma once

// Not part of the toolkit's interface.
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace qorvane::platform {

// A scroll area whose frame the style leaves unchanged when it has the focus
// (a read-only box, a list with no entry to mark) is outlined as the style
// outlines a focused line edit, so that the keyboard's place shows in every
// control that takes it.
template <typename Area>
class FocusOutlined : public Area {
 public:
  using Area::Area;

 protected:
  bool event(QEvent* event) override {
    const bool handled = Area::event(event);
    if (event->type() == QEvent::Paint && this->hasFocus()) {
      QPainter painter(this);
      QStyleOptionFrame option;
      option.initFrom(this);
      option.rect = this->frameRect();
      option.lineWidth = this->frameWidth();
      option.state |= QStyle::State_HasFocus;
      this->style()->drawPrimitive(QStyle::PE_FrameLineEdit, &option, &painter, this);
    }
    return handled;
  }
  void focusInEvent(QFocusEvent* event) override {
    Area::focusInEvent(event);
    this->update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    Area::focusOutEvent(event);
    this->update();
  }
};

}  // namespace qorvane::platform
