#include "platform/qt/ModalMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/qt/EndSignals.h"
#include "platform/qt/QtText.h"

namespace qorvane::platform {
namespace {

QMessageBox::Icon IconOf(int buttons) {
  switch (buttons & 0x70) {
    case 16: return QMessageBox::Critical;
    case 32: return QMessageBox::Question;
    case runtime::vbExclamation: return QMessageBox::Warning;
    case 64: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

int ModalMessageBoxes::MsgBox(std::u16string_view prompt, int buttons, std::u16string_view title) {
  // Asked to end: nobody is there to answer a box any more.
  if (EndSignals::Requested()) return runtime::vbOK;
  // Only the single OK button (vbOKOnly) is ever asked for.
  QMessageBox box(IconOf(buttons), ToQString(title), ToQString(prompt), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  return runtime::vbOK;
}

}  // namespace qorvane::platform
