#pragma once

// The system services of the Win32 backend, besides files.
#include <string>

#include "runtime/Resources.h"
#include "runtime/Shell.h"
#include "runtime/Services.h"

namespace qorvane::platform {

class FaultPlan;

namespace win32 {

// The shell's special folders through SHGetSpecialFolderPathW; the path is
// handed over in the system's ANSI code page, as the A function does.
class Win32Shell final : public runtime::Shell {
 public:
  explicit Win32Shell(FaultPlan* faults = nullptr) : faults_(faults) {}
  bool SHGetSpecialFolderPathA(void* hwndOwner, std::span<char> path, int csidl, bool create) override;

 private:
  FaultPlan* faults_;
};

// The executable's own resources (resources/qorvane.rc): FindResourceW,
// LoadResource and LockResource. The bytes are mapped with the image and
// live as long as the program.
class Win32Resources final : public runtime::Resources {
 public:
  explicit Win32Resources(FaultPlan* faults = nullptr) : faults_(faults) {}
  std::span<const std::uint8_t> LoadResData(int id, std::string_view type) override;

 private:
  FaultPlan* faults_;
};

// The clipboard as CF_UNICODETEXT. The clipboard is opened for a hidden
// message-only window of its own, retried briefly while another program
// holds it.
class Win32Clipboard final : public runtime::Clipboard {
 public:
  explicit Win32Clipboard(FaultPlan* faults = nullptr) : faults_(faults) {}
  ~Win32Clipboard() override;
  void Clear() override;
  void SetText(std::u16string_view text) override;
  // The clipboard's CF_UNICODETEXT, or nothing when it holds none.
  static std::u16string Text();

 private:
  void Open();
  FaultPlan* faults_;
  void* owner_ = nullptr;  // HWND
};

// MessageBoxW, owned by the active window of this thread. The buttons and
// icon of MsgBox are MessageBoxW's own flags (vbExclamation is
// MB_ICONWARNING), and so are its answers.
class Win32MessageBoxes final : public runtime::MessageBoxes {
 public:
  int MsgBox(std::u16string_view prompt, int buttons, std::u16string_view title) override;
};

// The program's instance: a named mutex in the session's namespace
// ("Local\"), one per working file, held while this object lives. The first
// object of the session to ask about a working file finds no other; an
// instance that ended, however it ended, no longer counts, since the system
// closes its handles.
class Win32App final : public runtime::App {
 public:
  explicit Win32App(std::u16string mutexPrefix = u"Local\\io.github.qorvane.Qorvane");
  ~Win32App() override;
  bool PrevInstance(std::u16string_view workFile) override;
  // The mutex's name for a working file: the prefix and a hash of the path,
  // case ignored as the file system ignores it (a name holds no "\").
  static std::u16string MutexName(std::u16string_view prefix, std::u16string_view workFile);
  int Major() const override;
  int Minor() const override;

  // The holder of the mutex publishes its main window, once made, for later
  // starts to find: a shared memory section named after the mutex, holding
  // the window's handle, which goes with the process.
  void PublishWindow();
  // After PrevInstance found another instance: restores its window if
  // minimised and makes it, or the box open over it, the foreground window.
  // False where no window of it is found.
  bool ActivatePrevious();

 private:
  std::u16string mutexPrefix_;
  std::u16string mutexName_;
  void* mutex_ = nullptr;  // HANDLE
  void* published_ = nullptr;  // HANDLE of the section
  bool checked_ = false;
  bool previous_ = false;
};

}  // namespace win32
}  // namespace qorvane::platform
