#include "platform/OptionButton.h"

#include <QFocusEvent>
#include <QRadioButton>

#include "platform/qt/QtControl.h"
#include "platform/qt/QtText.h"

namespace qorvane::platform {

namespace {

// Tab treats the options of a container as one stop; it enters them at the
// selected one, where the arrows then choose, rather than at the first.
class OptionRadio final : public QRadioButton {
 protected:
  void focusInEvent(QFocusEvent* event) override {
    QRadioButton::focusInEvent(event);
    const bool byTab =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (!byTab || isChecked() || parentWidget() == nullptr) return;
    for (QRadioButton* sibling :
         parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
      if (sibling->isChecked() && sibling->autoExclusive() && sibling->isEnabled()) {
        sibling->setFocus(event->reason());
        return;
      }
    }
  }
};

}  // namespace

// Radio buttons with the same parent widget exclude each other on their own
// (auto-exclusive), which is the container rule.
OptionButton::OptionButton(Container& container, std::u16string name, std::u16string_view caption)
    : Control(container, Native(new OptionRadio), std::move(name)) {
  static_cast<QRadioButton*>(impl().widget)->setText(ToQString(caption));
}

bool OptionButton::Value() const { return static_cast<QRadioButton*>(impl().widget)->isChecked(); }

void OptionButton::SetValue(bool selected) {
  auto* button = static_cast<QRadioButton*>(impl().widget);
  if (selected) {
    button->setChecked(true);
    return;
  }
  // An auto-exclusive button refuses to be cleared directly; code may clear it.
  button->setAutoExclusive(false);
  button->setChecked(false);
  button->setAutoExclusive(true);
}

}  // namespace qorvane::platform
