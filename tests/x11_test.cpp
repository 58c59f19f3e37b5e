// On a real X display with a real window manager (tests/x11_session.sh:
// Xvfb and openbox): the clipboard and the X11 primary selection.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "platform/SystemClipboard.h"

namespace qorvane {
namespace {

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

}  // namespace
}  // namespace qorvane
