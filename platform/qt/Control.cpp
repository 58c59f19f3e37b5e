#include "platform/Control.h"

#include <QFont>
#include <QFontDatabase>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cmath>

#include "runtime/RuntimeError.h"
#include "platform/qt/QtControl.h"
#include "platform/qt/QtText.h"

namespace qorvane::platform {

Control::Control(Container& container, std::unique_ptr<Impl> impl, std::u16string name)
    : impl_(std::move(impl)), name_(std::move(name)) {
  QWidget* widget = impl_->widget;
  widget->setParent(ClientWidget(container));
  widget->setObjectName(ToQString(name_));
  // Only the size is set: the family still follows the desktop's.
  QFont size;
  size.setPointSizeF(kControlFontPoints);
  widget->setFont(size);
  // The program gives every control its size; shown unsized, Qt would size
  // it to its contents, measuring its text.
  widget->resize(0, 0);
  widget->show();
}

Control::~Control() {
  // The handlers that the widget's signals reach are gone with the control.
  if (QWidget* widget = impl_->guard.data()) {
    QObject::disconnect(widget, nullptr, nullptr, nullptr);
    delete widget;
  }
}

bool Control::Alive() const { return !impl_->guard.isNull(); }

void Control::SetFont(std::u16string_view family, double points) {
  QFont font = impl_->widget->font();
  // The system's font stands in when the wanted one is missing. The wanted
  // one is named only when the system has it: Qt would otherwise ask
  // fontconfig for substitutes of the missing family (a sort of every font
  // installed) while the window is first laid out, 0.6 ms of the start-up
  // here, and use fontconfig's choice rather than the system's font.
  const QString wanted = ToQString(family);
  const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
  if (QFontDatabase::families().contains(wanted, Qt::CaseInsensitive)) {
    font.setFamilies({wanted, system});
  } else {
    font.setFamilies({system});
  }
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  // The controls given a font show names, numbers and declarations: text
  // that needs no shaping, drawn glyph by glyph without HarfBuzz (no kerning,
  // no ligatures; a script that needs shaping is still shaped). The name
  // list's first paint shapes every visible row: first content under Xvfb
  // 40.5 against 39.4 ms so (41 interleaved rounds).
  font.setStyleStrategy(QFont::PreferNoShaping);
  impl_->widget->setFont(font);
}

void Control::SetAccessibleName(std::u16string_view name) {
  impl_->widget->setAccessibleName(ToQString(name));
}

void Control::SetAccessibleDescription(std::u16string_view description) {
  impl_->widget->setAccessibleDescription(ToQString(description));
}

void Control::ZOrder(int position) {
  if (position == 0) {
    impl_->widget->raise();
  } else {
    impl_->widget->lower();
  }
}

void Control::Apply() {
  impl_->widget->setGeometry(TwipsToPixels(left_), TwipsToPixels(top_), TwipsToPixels(width_),
                       TwipsToPixels(height_));
  GeometryChanged();
}

}  // namespace qorvane::platform
