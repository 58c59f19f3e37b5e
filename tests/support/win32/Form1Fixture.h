#pragma once

// Form1 on the Win32 backend's real files, templates folder and table, with
// fakes for the clipboard, the message boxes and the instance, so that
// nothing waits for a user. The test program's main is
// support/win32/TestMain.cpp, which makes the process's Application.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The contract's headers before <windows.h>, whose macros would clash.
#include "window/Form1.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32Services.h"
#include "resources/TableText.h"
#include "runtime/RuntimeError.h"

namespace qorvane::testing {

struct FakeClipboard final : runtime::Clipboard {
  std::u16string text;
  bool fails = false;
  void Clear() override {
    if (fails) throw errors::Raise(errors::kCannotOpenClipboard);
    text.clear();
  }
  void SetText(std::u16string_view value) override { text = value; }
};

struct Box {
  std::u16string prompt;
  int buttons;
  std::u16string title;
};
// Records each box and answers it with OK.
struct FakeMessageBoxes final : runtime::MessageBoxes {
  std::vector<Box> shown;
  int MsgBox(std::u16string_view prompt, int buttons, std::u16string_view title) override {
    shown.push_back({std::u16string(prompt), buttons, std::u16string(title)});
    return runtime::vbOK;
  }
};

struct FirstInstance final : runtime::App {
  bool PrevInstance(std::u16string_view) override { return false; }
  int Major() const override { return 1; }
  int Minor() const override { return 0; }
};

// The services and fakes a Form1 is made with.
struct Form1Services {
  platform::winapi::Win32Files files;
  platform::winapi::Win32Shell shell;
  platform::winapi::Win32Resources resources;
  FakeClipboard clipboard;
  FakeMessageBoxes boxes;
  FirstInstance app;

  // Makes a Form1 on these services into form and loads it: Form_Load's
  // answer.
  bool LoadForm1(std::unique_ptr<Form1>& form) {
    form = std::make_unique<Form1>(Form1Environment{.files = files,
                                                    .shell = shell,
                                                    .resources = resources,
                                                    .clipboard = clipboard,
                                                    .messageBoxes = boxes,
                                                    .app = app,
                                                    .tableLength = resources::kTableTextLength});
    return form->Form_Load();
  }
};

}  // namespace qorvane::testing
