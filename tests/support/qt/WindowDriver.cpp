// The window driver on Qt: real mouse and key events through QTest.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <stdexcept>
#include <string>

#include "platform/Twips.h"
#include "platform/qt/DiskFiles.h"
#include "platform/qt/EmbeddedResources.h"
#include "platform/qt/SystemClipboard.h"
#include "platform/qt/UserFolders.h"
#include "support/FormWidgets.h"
#include "support/WindowDriver.h"

namespace qorvane::testing {
namespace {

std::u16string FromQ(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

QString ToQ(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

template <typename T>
T* Find(std::string_view name) {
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
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
  }

  void Replace(std::string_view control, std::u16string_view text) override {
    Find<QLineEdit>(control)->setText(ToQ(text));
  }

  void ClickItem(std::string_view list, int row) override {
    QAbstractItemView* view = Find<QAbstractItemView>(list);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowCentre(view, row));
  }

  void DoubleClickItem(std::string_view list, int row) override {
    QAbstractItemView* view = Find<QAbstractItemView>(list);
    const QPoint at = RowCentre(view, row);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  }

  void RightClickItem(std::string_view list, int row) override {
    QAbstractItemView* view = Find<QAbstractItemView>(list);
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, RowCentre(view, row));
  }

  void PressKey(std::string_view control, Key key) override {
    QWidget* widget = Find<QWidget>(control);
    widget->setFocus(Qt::OtherFocusReason);
    switch (key) {
      case Key::Return:
        QTest::keyClick(widget, Qt::Key_Return);
        break;
      case Key::KeypadEnter:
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
    return FromQ(text);
  }

  bool CurrentItemVisible(std::string_view list) const override {
    QAbstractItemView* view = Find<QAbstractItemView>(list);
    return view->currentIndex().isValid() &&
           view->viewport()->rect().intersects(view->visualRect(view->currentIndex()));
  }

  bool TextEndsAtNul() const override { return false; }

  double TwipsPerPixel() const override { return platform::kTwipsPerPixel; }

  PixelRect Geometry(std::string_view control) const override {
    QWidget* widget = Find<QWidget>(control);
    const QRect r = widget->isWindow() ? widget->rect() : widget->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
  }

  std::string ContainerOf(std::string_view control) const override {
    QWidget* widget = Find<QWidget>(control);
    if (widget->isWindow()) throw std::logic_error("the form is in no container");
    return widget->parentWidget()->objectName().toStdString();
  }

  std::u16string Caption(std::string_view control) const override {
    QWidget* widget = Find<QWidget>(control);
    if (auto* frame = qobject_cast<QGroupBox*>(widget)) return FromQ(frame->title());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return FromQ(button->text());
    throw std::logic_error("control " + std::string(control) + " has no caption");
  }

  PixelRect OuterSize() const override {
    const QSize size = Find<QWidget>("Form1")->frameGeometry().size();
    return {0, 0, size.width(), size.height()};
  }

  void ResizeForm(int width, int height) override {
    Find<QWidget>("Form1")->resize(width, height);
    Settle();
  }
  void Minimise() override {
    Find<QWidget>("Form1")->setWindowState(Qt::WindowMinimized);
    Settle();
  }
  void Restore() override {
    Find<QWidget>("Form1")->setWindowState(Qt::WindowNoState);
    Settle();
  }

  void MouseDown(std::string_view control, int x, int y, Button button) override {
    QTest::mousePress(Find<QWidget>(control), QtButton(button), {}, QPoint(x, y));
  }
  void MouseMove(std::string_view control, int x, int y) override {
    // QTest carries the buttons pressed before.
    QTest::mouseMove(Find<QWidget>(control), QPoint(x, y));
  }
  void MouseUp(std::string_view control, int x, int y, Button button) override {
    QTest::mouseRelease(Find<QWidget>(control), QtButton(button), {}, QPoint(x, y));
  }

 private:
  static Qt::MouseButton QtButton(Button button) {
    return button == Button::Left ? Qt::LeftButton : Qt::RightButton;
  }
  static QPoint RowCentre(QAbstractItemView* view, int row) {
    const QModelIndex index = view->model()->index(row, 0);
    if (!index.isValid()) throw std::logic_error("no row " + std::to_string(row));
    view->scrollTo(index);
    return view->visualRect(index).center();
  }
};

}  // namespace

std::unique_ptr<WindowDriver> MakeWindowDriver() { return std::make_unique<QtWindowDriver>(); }

std::unique_ptr<runtime::Files> MakeDiskFiles(const std::string& driveRoot) {
  return std::make_unique<platform::DiskFiles>(driveRoot);
}

namespace {

// Points an environment variable elsewhere for the object's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (had_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

// The templates folder is found through HOME and XDG_CONFIG_HOME, both
// under home while the object lives.
class QtSystemServices final : public SystemServices {
 public:
  QtSystemServices(platform::FaultPlan* faults, const std::filesystem::path& home)
      : home_("HOME", QFile::encodeName(QString::fromStdString(home.string()))),
        config_("XDG_CONFIG_HOME", QFile::encodeName(QString::fromStdString((home / ".config").string()))),
        files_((home / "drive").string(), faults),
        shell_(faults),
        resources_(faults),
        clipboard_(faults) {}
  runtime::Files& Files() override { return files_; }
  runtime::Shell& Shell() override { return shell_; }
  runtime::Resources& Resources() override { return resources_; }
  runtime::Clipboard& Clipboard() override { return clipboard_; }
  std::filesystem::path NativePath(std::u16string_view path) const override {
    return files_.NativePath(path);
  }
  std::u16string ClipboardText() const override { return FromQ(QGuiApplication::clipboard()->text()); }
  void SetClipboardText(std::u16string_view text) override { QGuiApplication::clipboard()->setText(ToQ(text)); }

 private:
  ScopedEnv home_;
  ScopedEnv config_;
  platform::DiskFiles files_;
  platform::UserFolders shell_;
  platform::EmbeddedResources resources_;
  platform::SystemClipboard clipboard_;
};

}  // namespace

std::unique_ptr<SystemServices> MakeSystemServices(platform::FaultPlan* faults,
                                                   const std::filesystem::path& home) {
  return std::make_unique<QtSystemServices>(faults, home);
}

}  // namespace qorvane::testing
