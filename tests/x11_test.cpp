// On a real X display with a real window manager (tests/x11_session.sh:
// Xvfb and openbox): the clipboard and the X11 primary selection, and where
// and how large the main window first appears.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QImage>
#include <QPixmap>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/qt/SystemClipboard.h"
#include "support/FormWidgets.h"
#include "support/WindowHarness.h"
#include "window/hook/Module1.h"

namespace qorvane {
namespace {

using testing::WindowHarness;

class X11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
      GTEST_SKIP() << "needs an X display: run under tests/x11_session.sh";
    }
  }
};

// The primary selection is what the user last selected, for the middle
// button: copying the pick list leaves it as it was.
TEST_F(X11, CopyWritesTheClipboardAndLeavesThePrimarySelection) {
  QClipboard* system = QGuiApplication::clipboard();
  ASSERT_TRUE(system->supportsSelection());
  system->setText(QStringLiteral("the user's selection"), QClipboard::Selection);
  system->setText(QStringLiteral("before"), QClipboard::Clipboard);

  platform::SystemClipboard clipboard;
  clipboard.Clear();
  EXPECT_EQ(system->text(QClipboard::Selection), QStringLiteral("the user's selection"));
  clipboard.SetText(u"Private Const WM_USER = &H400\r\n");
  EXPECT_EQ(system->text(QClipboard::Clipboard), QStringLiteral("Private Const WM_USER = &H400\r\n"));
  EXPECT_EQ(system->text(QClipboard::Selection), QStringLiteral("the user's selection"));
}

// What the window is like the moment it first shows, and once the window
// manager has settled it.
struct Seen {
  QSize inner;
  QSize minimum;
};

class FirstExposure final : public QObject {
 public:
  explicit FirstExposure(QWidget& window) : window_(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && !seen && window_.windowHandle() != nullptr &&
        window_.windowHandle()->isExposed()) {
      seen = Seen{window_.size(), window_.minimumSize()};
    }
    return QObject::eventFilter(watched, event);
  }
  std::optional<Seen> seen;

 private:
  QWidget& window_;
};

// Centred with its frame, at the design size (679 x 427 inside) unless the
// frame makes that smaller than the outer minimum of 687 x 454, which holds
// from the first moment the window is seen. (The inner size as first seen
// is measured from outside, by scripts/placement.sh: inside the process the
// size is known only once the window manager has confirmed it.)
TEST_F(X11, TheWindowOpensCentredAtItsDesignSizeWithItsMinimumFromTheStart) {
  WindowHarness harness;
  Form1& form = harness.Create();
  QWidget* window = testing::FormWidget("Form1");
  ASSERT_NE(window, nullptr);
  window->winId();  // the platform window, to watch it from its first moment
  FirstExposure first(*window);
  window->windowHandle()->installEventFilter(&first);

  form.Form_Load();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QTest::qWait(1000);  // the window manager's last word

  const QSize frame = window->frameGeometry().size() - window->size();
  ASSERT_GT(frame.height(), 0) << "the window manager gave no frame";
  const QSize minimum(Module1::kMinTrackWidth - frame.width(),
                      Module1::kMinTrackHeight - frame.height());
  const QSize design = QSize(679, 427).expandedTo(minimum);
  ASSERT_TRUE(first.seen.has_value());
  EXPECT_EQ(first.seen->minimum, minimum) << "as first seen";
  EXPECT_EQ(window->size(), design);
  EXPECT_EQ(window->minimumSize(), minimum);

  const QRect screen = window->screen()->availableGeometry();
  const QPoint offset = window->frameGeometry().center() - screen.center();
  EXPECT_LE(std::abs(offset.x()), 1) << "frame at " << window->frameGeometry().x();
  EXPECT_LE(std::abs(offset.y()), 1) << "frame at " << window->frameGeometry().y();
}

// The part of the display that a widget covers, as the X server has it.
QImage OnDisplay(QWidget& widget) {
  const QRect place(widget.mapToGlobal(QPoint(0, 0)), widget.size());
  return widget.screen()->grabWindow(0, place.x(), place.y(), place.width(), place.height()).toImage();
}

// Each control that takes the focus shows it when tabbed to: on the display,
// its rectangle differs from what it showed the moment before. The captures
// are saved as screens/x11-focus-<control>-{before,after}.png.
TEST_F(X11, EveryControlShowsTheFocusWhenTabbedTo) {
  WindowHarness harness;
  harness.Load();
  QWidget* window = testing::FormWidget("Form1");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  std::filesystem::create_directories("screens");
  // The definition box and the pick list are empty, as at start-up.
  const char* const order[] = {"LV1",      "Text2",    "List2",    "Option1",
                               "Command1", "Command2", "Command3", "Text1"};
  for (const char* name : order) {
    QWidget* control = testing::FormWidget(name);
    ASSERT_NE(control, nullptr) << name;
    ASSERT_FALSE(control->hasFocus()) << name;
    QTest::qWait(50);
    const QImage before = OnDisplay(*control);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(control->hasFocus()) << "Tab came to " << name;
    // Until the display shows the change, bounded only against a hang.
    QImage after = OnDisplay(*control);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (after == before && std::chrono::steady_clock::now() < until) {
      QTest::qWait(20);
      after = OnDisplay(*control);
    }
    before.save(QStringLiteral("screens/x11-focus-%1-before.png").arg(QLatin1String(name)));
    after.save(QStringLiteral("screens/x11-focus-%1-after.png").arg(QLatin1String(name)));
    EXPECT_NE(after, before) << name << " looks the same with the focus as without";
  }
}

// Every control keeps the design's font size whatever size the desktop's
// font has (here the application's font, which Qt takes from the desktop,
// at 16 pt): the window looks the same, pixel for pixel, as with the
// desktop's default font, so nothing in it is clipped that the design does
// not clip. Saved as screens/x11-desktop-font-{default,16pt}.png.
TEST_F(X11, TheWindowLooksTheSameWhateverTheDesktopFontSize) {
  // The search box's caret shown steadily, so that two captures can agree.
  QApplication::setCursorFlashTime(0);
  const QFont desktop = QApplication::font();
  QImage seen[2];
  for (int i = 0; i < 2; ++i) {
    QFont font = desktop;
    if (i == 1) font.setPointSizeF(16);
    QApplication::setFont(font);
    WindowHarness harness;
    harness.Load();
    QWidget* window = testing::FormWidget("Form1");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (QWidget* control : window->findChildren<QWidget*>()) {
      if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_"))) {
        continue;
      }
      EXPECT_EQ(control->font().pointSizeF(), 8.25)
          << control->objectName().toStdString() << " with a desktop font of "
          << font.pointSizeF() << " pt";
    }
    // Until two captures in a row agree: the display has it all.
    seen[i] = OnDisplay(*window);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (QImage again; std::chrono::steady_clock::now() < until; seen[i] = again) {
      QTest::qWait(100);
      again = OnDisplay(*window);
      if (again == seen[i]) break;
    }
    std::filesystem::create_directories("screens");
    seen[i].save(i == 0 ? QStringLiteral("screens/x11-desktop-font-default.png")
                        : QStringLiteral("screens/x11-desktop-font-16pt.png"));
    window->close();
  }
  QApplication::setFont(desktop);
  QApplication::setCursorFlashTime(1000);
  EXPECT_EQ(seen[0], seen[1]) << "the window differs with a 16 pt desktop font";
}

}  // namespace
}  // namespace qorvane
