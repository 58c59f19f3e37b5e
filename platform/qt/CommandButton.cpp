#include "platform/CommandButton.h"

#include <QPushButton>

#include "platform/qt/QtControl.h"
#include "platform/qt/QtText.h"

namespace qorvane::platform {

CommandButton::CommandButton(Container& container, std::u16string name, std::u16string_view caption)
    : Control(container, Native(new QPushButton), std::move(name)) {
  auto* button = static_cast<QPushButton*>(impl().widget);
  button->setText(ToQString(caption));
  // Enter presses the focused button as Space does, not only in dialogs.
  button->setAutoDefault(true);
  QObject::connect(button, &QPushButton::clicked, button, [this] {
    if (Click) Click();
  });
}

}  // namespace qorvane::platform
