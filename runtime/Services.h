#pragma once

#include <string_view>

// What the window needs from the system besides its controls. Each is an
// interface so that tests can watch or fail any call.
namespace qorvane::runtime {

inline constexpr int vbOKOnly = 0;
inline constexpr int vbExclamation = 48;
inline constexpr int vbOK = 1;

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // A modal message box: the prompt, the buttons and icon, the title.
  virtual int MsgBox(std::u16string_view prompt, int buttons, std::u16string_view title) = 0;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Both raise RuntimeError (521) when the clipboard cannot be had.
  virtual void Clear() = 0;
  virtual void SetText(std::u16string_view text) = 0;
};

// The running program: its instance and version.
class App {
 public:
  virtual ~App() = default;
  // True when another instance of the program is already running on this
  // working file: whatever shares the file (two logins with one home folder)
  // shares the answer. The first call decides, for the process's lifetime.
  virtual bool PrevInstance(std::u16string_view workFile) = 0;
  virtual int Major() const = 0;
  virtual int Minor() const = 0;
};

}  // namespace qorvane::runtime
