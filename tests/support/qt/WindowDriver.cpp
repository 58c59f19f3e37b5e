// The window driver on Qt: real mouse and key events through QTest.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <stdexcept>
#include <string>

#include "platform/qt/DiskFiles.h"
#include "support/FormWidgets.h"
#include "support/WindowDriver.h"

namespace qorvane::testing {
namespace {

// Reads the view's UTF-16 code units as QChars, which are the same 16-bit units, and passes the
// length, so the text needs no terminating NUL.
QString ToQ(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// Throws when the name is missing or the widget is not a T (FormWidget's qobject_cast gives null),
// so a wrong name fails the test at once.
template <typename T>
T* Find(std::string_view name) {
  // FormWidget takes a NUL-terminated name, which a string_view need not be.
  const std::string key(name);
  T* widget = FormWidget<T>(key.c_str());
  if (widget == nullptr) throw std::logic_error("no control " + key + " of that kind in Form1");
  return widget;
}

class QtWindowDriver final : public WindowDriver {
 public:
  void Settle() override { QApplication::processEvents(); }

  void Click(std::string_view control) override {
    QTest::mouseClick(Find<QAbstractButton>(control), Qt::LeftButton);
  }

  void Type(std::string_view control, std::u16string_view text) override {
    QTest::keyClicks(Find<QWidget>(control), ToQ(text));
  }

  void EraseAll(std::string_view control) override {
    QWidget* box = Find<QWidget>(control);
    // Selects everything first, so the single Backspace erases all of it rather than one
    // character.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
  }

  void Replace(std::string_view control, std::u16string_view text) override {
    // Only a QLineEdit qualifies; setText makes the whole text one change, where Type makes one
    // change per keystroke.
    Find<QLineEdit>(control)->setText(ToQ(text));
  }

  void ClickItem(std::string_view list, int row) override {
    QAbstractItemView* view = Find<QAbstractItemView>(list);
    // Item views take their mouse events on the viewport, and RowCentre gives a point in viewport
    // coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowCentre(view, row));
  }

  void DoubleClickItem(std::string_view list, int row) override {
    QAbstractItemView* view = Find<QAbstractItemView>(list);
    const QPoint at = RowCentre(view, row);
    // The single click comes first, so the view gets a click followed by a double click, as the
    // interface describes.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  }

  void RightClickItem(std::string_view list, int row) override {
    QAbstractItemView* view = Find<QAbstractItemView>(list);
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, RowCentre(view, row));
  }

  void PressKey(std::string_view control, Key key) override {
    QWidget* widget = Find<QWidget>(control);
    // Gives the widget focus before the key is sent.
    widget->setFocus(Qt::OtherFocusReason);
    switch (key) {
      case Key::Return:
        QTest::keyClick(widget, Qt::Key_Return);
        break;
      case Key::KeypadEnter:
        // The keypad's Enter is Key_Enter with KeypadModifier, which tells it apart from the main
        // Return key.
        QTest::keyClick(widget, Qt::Key_Enter, Qt::KeypadModifier);
        break;
      case Key::Delete:
        QTest::keyClick(widget, Qt::Key_Delete);
        break;
      case Key::Down:
        QTest::keyClick(widget, Qt::Key_Down);
        break;
    }
  }

  std::u16string Text(std::string_view control) const override {
    QWidget* box = Find<QWidget>(control);
    QString text;
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
      text = line->text();
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(box)) {
      text = edit->toPlainText();
    } else {
      throw std::logic_error("control " + std::string(control) + " is no text box");
    }
    // QString::size counts UTF-16 code units, which is the u16string's length.
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
  }

  bool CurrentItemVisible(std::string_view list) const override {
    QAbstractItemView* view = Find<QAbstractItemView>(list);
    // With no current row the answer is false; a row only partly inside the viewport counts as
    // visible.
    return view->currentIndex().isValid() &&
           view->viewport()->rect().intersects(view->visualRect(view->currentIndex()));
  }

 private:
  static QPoint RowCentre(QAbstractItemView* view, int row) {
    const QModelIndex index = view->model()->index(row, 0);
    // A row outside the model, such as -1 or a row past the last one, gives an invalid index.
    if (!index.isValid()) throw std::logic_error("no row " + std::to_string(row));
    // Scrolls before reading visualRect, so the returned centre lies inside the viewport.
    view->scrollTo(index);
    return view->visualRect(index).center();
  }
};

}  // namespace

std::unique_ptr<WindowDriver> MakeWindowDriver() { return std::make_unique<QtWindowDriver>(); }

std::unique_ptr<runtime::Files> MakeDiskFiles(const std::string& driveRoot) {
  return std::make_unique<platform::DiskFiles>(driveRoot);
}

}  // namespace qorvane::testing
