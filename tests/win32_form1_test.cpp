// Form1 on the Win32 backend, driven as a user drives it: keystrokes into
// the search box, a double-click on the name list, clicks on the option and
// the copy button, all as window messages to the real controls. The files,
// folder and table are the real Win32 services; the clipboard, the message
// boxes and the instance are fakes, so that nothing waits for a user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

// The contract's headers before <windows.h>, whose macros would clash.
#include "window/Form1.h"
#include "window/hook/Module1.h"
#include "platform/win32/Win32Control.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32Forms.h"
#include "platform/win32/Win32Services.h"
#include "resources/TableText.h"
#include "runtime/RuntimeError.h"
#include "support/win32/Form1Fixture.h"
// After <windows.h>, which it needs.
#include <commctrl.h>

namespace {

using namespace qorvane;

using qorvane::testing::Form1Services;

// Delivers what is queued (posted keystrokes, repaints) to the windows.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

class Win32Form1 : public ::testing::Test, protected Form1Services {
 protected:
  void SetUp() override {
    ASSERT_TRUE(LoadForm1(form_));
    Pump();
  }
  void TearDown() override {
    form_->Me.Close();
    form_.reset();
    Pump();
  }

  void Type(platform::Control& box, std::wstring_view keys) {
    for (wchar_t key : keys) SendMessageW(box.impl().hwnd, WM_CHAR, key, 1);
    Pump();
  }
  void DoubleClickItem(int index) {
    const HWND view = form_->LV1.impl().hwnd;
    ListView_EnsureVisible(view, index, FALSE);
    RECT item{};
    item.left = LVIR_LABEL;
    ASSERT_TRUE(SendMessageW(view, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)));
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(view, WM_LBUTTONUP, 0, at);
    SendMessageW(view, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(view, WM_LBUTTONUP, 0, at);
    Pump();
  }
  void Click(platform::Control& button) {
    SendMessageW(button.impl().hwnd, BM_CLICK, 0, 0);
    Pump();
  }

  std::unique_ptr<Form1> form_;
};

TEST_F(Win32Form1, LoadsTheWholeTableShowsTheCountAndHooksTheWindow) {
  // One name to a line of the built-in table, counted from its bytes.
  const auto table = resources.LoadResData(resources::kTableResourceId, resources::kTableResourceType)
                         .first(static_cast<std::size_t>(resources::kTableTextLength));
  int lines = 0;
  for (std::size_t i = 1; i < table.size(); ++i) lines += table[i - 1] == '\r' && table[i] == '\n';
  ASSERT_GT(lines, 100000);
  EXPECT_EQ(form_->LV1.ItemCount(), lines);
  EXPECT_EQ(ListView_GetItemCount(form_->LV1.impl().hwnd), lines);
  const std::string count = std::to_string(lines);
  EXPECT_EQ(form_->SB1.PanelText(0), u"计数：" + std::u16string(count.begin(), count.end()));
  EXPECT_TRUE(form_->Me.Visible());
  EXPECT_TRUE(boxes.shown.empty());
  // The hook keeps the window from being made smaller than its minimum.
  form_->Me.SetClientSize(1500, 1500);
  RECT outer{};
  GetWindowRect(platform::winapi::WindowOf(form_->Me.hWnd()), &outer);
  EXPECT_EQ(outer.right - outer.left, Module1::kMinTrackWidth);
  EXPECT_EQ(outer.bottom - outer.top, Module1::kMinTrackHeight);
  // The working file is gone once read.
  EXPECT_EQ(GetFileAttributesW(files.NativePath(form_->strTmpFile).c_str()),
            INVALID_FILE_ATTRIBUTES);
}

TEST_F(Win32Form1, TypingFindsTheNameAndShowsItsDefinition) {
  Type(form_->Text1, L"wm_us");
  ASSERT_TRUE(form_->LV1.SelectedItem());
  EXPECT_EQ(form_->LV1.ItemText(*form_->LV1.SelectedItem()), u"WM_USER");
  EXPECT_EQ(form_->Text2.Text(), u"WM_USER = &H400");
  // Text that starts no name leaves the selection where it was.
  Type(form_->Text1, L"zzz");
  EXPECT_EQ(form_->LV1.ItemText(*form_->LV1.SelectedItem()), u"WM_USER");
}

TEST_F(Win32Form1, ADoubleClickedNameIsCopiedAsAPublicDeclaration) {
  Type(form_->Text1, L"wm_user");
  DoubleClickItem(*form_->LV1.SelectedItem());
  ASSERT_EQ(form_->List2.ListCount(), 1);
  EXPECT_EQ(form_->List2.List(0), u"WM_USER");
  // The pick list and the definition box held their drawing back for the
  // change; once idle both are shown again.
  EXPECT_TRUE(IsWindowVisible(form_->List2.impl().hwnd));
  EXPECT_TRUE(IsWindowVisible(form_->Text2.impl().hwnd));
  Click(form_->Option2);
  EXPECT_TRUE(form_->Option2.Value());
  EXPECT_FALSE(form_->Option1.Value());
  Click(form_->Command1);
  EXPECT_EQ(clipboard.text, u"Public Const WM_USER = &H400\r\n");
  Click(form_->Command2);
  EXPECT_EQ(form_->List2.ListCount(), 0);
}

TEST_F(Win32Form1, AFailedCopyShowsTheErrorBoxAndKeepsThePickList) {
  Type(form_->Text1, L"wm_user");
  DoubleClickItem(*form_->LV1.SelectedItem());
  clipboard.fails = true;
  Click(form_->Command1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].title, u"错误");
  EXPECT_EQ(boxes.shown[0].buttons, runtime::vbOKOnly | runtime::vbExclamation);
  EXPECT_EQ(boxes.shown[0].prompt, errors::Raise(errors::kCannotOpenClipboard).Description());
  EXPECT_EQ(form_->List2.ListCount(), 1);
}

}  // namespace
