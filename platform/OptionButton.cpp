#include "platform/OptionButton.h"

#include <QRadioButton>

#include "platform/Twips.h"

namespace qorvane::platform {

// Radio buttons with the same parent widget exclude each other on their own
// (auto-exclusive), which is the container rule.
OptionButton::OptionButton(Container& container, std::u16string name, std::u16string_view caption)
    : Control(container, new QRadioButton, std::move(name)) {
  static_cast<QRadioButton*>(widget())->setText(ToQString(caption));
}

bool OptionButton::Value() const { return static_cast<QRadioButton*>(widget())->isChecked(); }

void OptionButton::SetValue(bool selected) {
  auto* button = static_cast<QRadioButton*>(widget());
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
