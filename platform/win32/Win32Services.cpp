#include "platform/win32/Win32Services.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/RuntimeError.h"
#include "platform/Faults.h"
#include "platform/win32/Wide.h"
// After the contract's headers: these define CSIDL_TEMPLATES and MAX_PATH as macros.
#include <shlobj.h>

namespace qorvane::platform::win32 {

bool Win32Shell::SHGetSpecialFolderPathA(void* hwndOwner, std::span<char> path, int csidl, bool create) {
  if (Injected(faults_, Fault::FolderLookup)) return false;
  wchar_t folder[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(static_cast<HWND>(hwndOwner), folder, csidl, create ? TRUE : FALSE)) {
    return false;
  }
  const std::string bytes = WideToAnsi(folder);
  if (bytes.size() + 1 > path.size()) return false;
  std::memcpy(path.data(), bytes.data(), bytes.size());
  path[bytes.size()] = '\0';
  return true;
}

std::span<const std::uint8_t> Win32Resources::LoadResData(int id, std::string_view type) {
  if (Injected(faults_, Fault::ResourceLoad)) throw errors::Raise(errors::kResourceNotFound);
  const std::wstring typeName(type.begin(), type.end());
  const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), typeName.c_str());
  if (found == nullptr) throw errors::Raise(errors::kResourceNotFound);
  const HGLOBAL loaded = LoadResource(nullptr, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) throw errors::Raise(errors::kResourceNotFound);
  return {static_cast<const std::uint8_t*>(bytes), SizeofResource(nullptr, found)};
}

Win32Clipboard::~Win32Clipboard() {
  if (owner_ != nullptr) DestroyWindow(static_cast<HWND>(owner_));
}

void Win32Clipboard::Open() {
  if (owner_ == nullptr) {
    owner_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  }
  // Another program may hold the clipboard for a moment.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (OpenClipboard(static_cast<HWND>(owner_))) return;
    Sleep(10);
  }
  throw errors::Raise(errors::kCannotOpenClipboard);
}

void Win32Clipboard::Clear() {
  if (Injected(faults_, Fault::ClipboardClear)) throw errors::Raise(errors::kCannotOpenClipboard);
  Open();
  const bool emptied = EmptyClipboard();
  CloseClipboard();
  if (!emptied) throw errors::Raise(errors::kCannotOpenClipboard);
}

void Win32Clipboard::SetText(std::u16string_view text) {
  if (Injected(faults_, Fault::ClipboardSet)) throw errors::Raise(errors::kCannotOpenClipboard);
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) throw errors::Raise(errors::kOutOfMemory);
  auto* units = static_cast<char16_t*>(GlobalLock(memory));
  std::copy(text.begin(), text.end(), units);
  units[text.size()] = u'\0';
  GlobalUnlock(memory);
  try {
    Open();
  } catch (...) {
    GlobalFree(memory);
    throw;
  }
  const bool set = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!set) {
    GlobalFree(memory);  // the clipboard owns it only once set
    throw errors::Raise(errors::kCannotOpenClipboard);
  }
}

std::u16string Win32Clipboard::Text() {
  std::u16string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    if (const auto* units = static_cast<const char16_t*>(GlobalLock(data)); units != nullptr) {
      text = units;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

int Win32MessageBoxes::MsgBox(std::u16string_view prompt, int buttons, std::u16string_view title) {
  const std::wstring text = ToWide(prompt);
  const std::wstring caption = ToWide(title);
  return MessageBoxW(GetActiveWindow(), text.c_str(), caption.c_str(), static_cast<UINT>(buttons));
}

Win32App::Win32App(std::u16string mutexPrefix) : mutexPrefix_(std::move(mutexPrefix)) {}

std::u16string Win32App::MutexName(std::u16string_view prefix, std::u16string_view workFile) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (char16_t unit : workFile) {
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
    hash = (hash ^ unit) * 1099511628211ull;
  }
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string name(prefix);
  name += u'.';
  for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(hash >> shift) & 0xF];
  return name;
}

Win32App::~Win32App() {
  if (mutex_ != nullptr) CloseHandle(static_cast<HANDLE>(mutex_));
}

bool Win32App::PrevInstance(std::u16string_view workFile) {
  if (!checked_) {
    checked_ = true;
    const std::wstring name = ToWide(MutexName(mutexPrefix_, workFile));
    mutex_ = CreateMutexW(nullptr, FALSE, name.c_str());
    previous_ = mutex_ != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
  }
  return previous_;
}

int Win32App::Major() const { return QORVANE_VERSION_MAJOR; }
int Win32App::Minor() const { return QORVANE_VERSION_MINOR; }

}  // namespace qorvane::platform::win32
