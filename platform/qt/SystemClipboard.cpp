#include "platform/qt/SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "runtime/RuntimeError.h"
#include "platform/shared/Faults.h"
#include "platform/qt/QtText.h"

namespace qorvane::platform {
namespace {

QClipboard& TheClipboard() {
  // Without a running application there is no clipboard to open.
  QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                              ? QGuiApplication::clipboard()
                              : nullptr;
  if (clipboard == nullptr) throw errors::Raise(errors::kCannotOpenClipboard);
  return *clipboard;
}

}  // namespace

void SystemClipboard::Clear() {
  if (Injected(faults_, Fault::ClipboardClear)) throw errors::Raise(errors::kCannotOpenClipboard);
  QClipboard& clipboard = TheClipboard();
  // The clipboard only: the X11 primary selection is what the user last
  // selected, and stays theirs.
  clipboard.clear(QClipboard::Clipboard);
}

void SystemClipboard::SetText(std::u16string_view text) {
  if (Injected(faults_, Fault::ClipboardSet)) throw errors::Raise(errors::kCannotOpenClipboard);
  QClipboard& clipboard = TheClipboard();
  clipboard.setText(ToQString(text), QClipboard::Clipboard);
}

}  // namespace qorvane::platform
