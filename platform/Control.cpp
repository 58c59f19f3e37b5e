#include "platform/Control.h"

#include <QFont>
#include <QFontDatabase>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cmath>

#include "database/RuntimeError.h"
#include "platform/WhenShown.h"
#include "platform/Twips.h"

namespace qorvane::platform {

class Control::Guard {
 public:
  explicit Guard(QWidget* widget) : widget(widget) {}
  QPointer<QWidget> widget;
};

Control::Control(Container& container, QWidget* widget, std::u16string name)
    : widget_(widget), guard_(std::make_unique<Guard>(widget)), name_(std::move(name)) {
  widget_->setParent(container.ClientWidget());
  widget_->setObjectName(ToQString(name_));
  // The program gives every control its size; shown unsized, Qt would size
  // it to its contents, measuring its text.
  widget_->resize(0, 0);
  widget_->show();
}

Control::~Control() {
  // The handlers that the widget's signals reach are gone with the control.
  if (QWidget* widget = guard_->widget.data()) {
    QObject::disconnect(widget, nullptr, nullptr, nullptr);
    delete widget;
  }
}

bool Control::Alive() const { return !guard_->widget.isNull(); }

void Control::SetLeft(int twips) {
  left_ = twips;
  Apply();
}

void Control::SetTop(int twips) {
  top_ = twips;
  Apply();
}

void Control::SetWidth(int twips) {
  if (twips < 0) throw errors::Raise(errors::kInvalidPropertyValue);
  width_ = twips;
  Apply();
}

void Control::SetHeight(int twips) {
  if (twips < 0) throw errors::Raise(errors::kInvalidPropertyValue);
  height_ = twips;
  Apply();
}

void Control::Move(int left, int top, int width, int height) {
  if (width < 0 || height < 0) throw errors::Raise(errors::kInvalidPropertyValue);
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Apply();
}

void Control::SetFont(std::u16string_view family, double points) {
  QFont font = widget_->font();
  // The system's font stands in when the wanted one is missing; Qt picks
  // the first family it has when the text is first measured.
  font.setFamilies({ToQString(family), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  WhenShown(widget_, [widget = widget_, font] { widget->setFont(font); });
}

void Control::SetAccessibleName(std::u16string_view name) {
  widget_->setAccessibleName(ToQString(name));
}

void Control::SetAccessibleDescription(std::u16string_view description) {
  widget_->setAccessibleDescription(ToQString(description));
}

void Control::ZOrder(int position) {
  if (position == 0) {
    widget_->raise();
  } else {
    widget_->lower();
  }
}

void Control::Apply() {
  widget_->setGeometry(TwipsToPixels(left_), TwipsToPixels(top_), TwipsToPixels(width_),
                       TwipsToPixels(height_));
  GeometryChanged();
}

}  // namespace qorvane::platform
