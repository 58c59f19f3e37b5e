/*
 * Wraps the Win32 system services behind the runtime's interfaces: special folders, the
 * executable's resources, the clipboard, message boxes and the check for another running instance.
 * Instance detection follows one order. PrevInstance names and creates the mutex for the working
 * file. If it finds no other instance, PublishWindow later writes the first form's handle into a
 * named section. A second instance's ActivatePrevious reads that handle back and brings the window
 * forward. All three share mutexName_ and previous_, so PrevInstance must come first.
 */
#include "platform/win32/Win32Services.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "runtime/RuntimeError.h"
#include "platform/Faults.h"
#include "platform/win32/Wide.h"
// After the contract's headers: these define CSIDL_TEMPLATES and MAX_PATH as macros.
#include <shlobj.h>

namespace qorvane::platform::win32 {

bool Win32Shell::SHGetSpecialFolderPathA(void* hwndOwner, std::span<char> path, int csidl, bool create) {
  // An injected fault fails the lookup just as the system would.
  if (Injected(faults_, Fault::FolderLookup)) return false;
  wchar_t folder[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(static_cast<HWND>(hwndOwner), folder, csidl, create ? TRUE : FALSE)) {
    return false;
  }
  const std::string bytes = WideToAnsi(folder);
  // The buffer must hold the bytes plus the closing NUL; a 10-byte path needs at least 11 chars. A
  // short buffer gives false rather than a cut path.
  if (bytes.size() + 1 > path.size()) return false;
  std::memcpy(path.data(), bytes.data(), bytes.size());
  path[bytes.size()] = '\0';
  return true;
}

std::span<const std::uint8_t> Win32Resources::LoadResData(int id, std::string_view type) {
  if (Injected(faults_, Fault::ResourceLoad)) throw errors::Raise(errors::kResourceNotFound);
  // Each char becomes one wide unit, so the type name is widened byte by byte.
  const std::wstring typeName(type.begin(), type.end());
  const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), typeName.c_str());
  if (found == nullptr) throw errors::Raise(errors::kResourceNotFound);
  const HGLOBAL loaded = LoadResource(nullptr, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) throw errors::Raise(errors::kResourceNotFound);
  // The span points into the mapped image: nothing is copied or freed.
  return {static_cast<const std::uint8_t*>(bytes), SizeofResource(nullptr, found)};
}

Win32Clipboard::~Win32Clipboard() {
  if (owner_ != nullptr) DestroyWindow(static_cast<HWND>(owner_));
}

void Win32Clipboard::Open() {
  if (owner_ == nullptr) {
    // The message-only owner window is made on the first Open and kept until the destructor.
    owner_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  }
  // Another program may hold the clipboard for a moment.
  for (int attempt = 0; attempt < 10; ++attempt) {
    // Ten tries 10 ms apart, about 100 ms in all, before the error.
    if (OpenClipboard(static_cast<HWND>(owner_))) return;
    Sleep(10);
  }
  throw errors::Raise(errors::kCannotOpenClipboard);
}

void Win32Clipboard::Clear() {
  if (Injected(faults_, Fault::ClipboardClear)) throw errors::Raise(errors::kCannotOpenClipboard);
  Open();
  const bool emptied = EmptyClipboard();
  // The clipboard is closed whether or not emptying worked; the failure is raised only after that.
  CloseClipboard();
  if (!emptied) throw errors::Raise(errors::kCannotOpenClipboard);
}

void Win32Clipboard::SetText(std::u16string_view text) {
  if (Injected(faults_, Fault::ClipboardSet)) throw errors::Raise(errors::kCannotOpenClipboard);
  // One extra unit holds the closing NUL, at two bytes a unit: "abc" needs 8 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) throw errors::Raise(errors::kOutOfMemory);
  auto* units = static_cast<char16_t*>(GlobalLock(memory));
  std::copy(text.begin(), text.end(), units);
  units[text.size()] = u'\0';
  GlobalUnlock(memory);
  try {
    // Open may throw, and the memory is not yet the clipboard's, so it is freed before rethrowing.
    Open();
  } catch (...) {
    GlobalFree(memory);
    throw;
  }
  // Short-circuit: when emptying fails, nothing is set.
  const bool set = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!set) {
    GlobalFree(memory);  // the clipboard owns it only once set
    throw errors::Raise(errors::kCannotOpenClipboard);
  }
}

std::u16string Win32Clipboard::Text() {
  std::u16string text;
  // Opened without an owner window; a clipboard that cannot be opened reads as empty text.
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    if (const auto* units = static_cast<const char16_t*>(GlobalLock(data)); units != nullptr) {
      // Copies up to the first NUL.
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
    // Only ASCII a to z are folded, so "c:\Work.dat" and "C:\WORK.DAT" give one name; other
    // letters keep their case.
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
    hash = (hash ^ unit) * 1099511628211ull;
  }
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string name(prefix);
  name += u'.';
  // Sixteen hex digits, most significant first, so every name has the same length after the prefix
  // and the dot.
  for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(hash >> shift) & 0xF];
  return name;
}

Win32App::~Win32App() {
  if (published_ != nullptr) CloseHandle(static_cast<HANDLE>(published_));
  if (mutex_ != nullptr) CloseHandle(static_cast<HANDLE>(mutex_));
}

bool Win32App::PrevInstance(std::u16string_view workFile) {
  if (!checked_) {
    // Only the first call creates the mutex; later calls return the stored answer whatever
    // workFile they pass.
    checked_ = true;
    mutexName_ = MutexName(mutexPrefix_, workFile);
    const std::wstring name = ToWide(mutexName_);
    mutex_ = CreateMutexW(nullptr, FALSE, name.c_str());
    // When the mutex already exists, CreateMutexW still returns a handle and sets
    // ERROR_ALREADY_EXISTS. The handle is kept either way, and a failed create counts as no
    // previous instance.
    previous_ = mutex_ != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
  }
  return previous_;
}

namespace {

constexpr wchar_t kFormClass[] = L"QorvaneForm";

bool IsForm(HWND hwnd) {
  // Sixteen wide chars hold "QorvaneForm" and its NUL; a longer class name is cut and never
  // matches.
  wchar_t windowClass[16] = {};
  return hwnd != nullptr && IsWindow(hwnd) && GetClassNameW(hwnd, windowClass, 16) > 0 &&
         std::wcscmp(windowClass, kFormClass) == 0;
}

BOOL CALLBACK FindForm(HWND hwnd, LPARAM found) {
  if (!IsForm(hwnd)) return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  // FALSE stops the enumeration at the first form, whose handle has just been stored.
  return FALSE;
}

std::wstring SectionName(const std::u16string& mutexName) { return ToWide(mutexName + u".window"); }

}  // namespace

void Win32App::PublishWindow() {
  // Only a mutex holder that found no other instance publishes, and only once.
  if (mutex_ == nullptr || previous_ || published_ != nullptr) return;
  HWND form = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindForm, reinterpret_cast<LPARAM>(&form));
  if (form == nullptr) return;
  const std::wstring name = SectionName(mutexName_);
  // The eight-byte section is backed by the paging file and named after the mutex with ".window"
  // added.
  const HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                            sizeof(std::uint64_t), name.c_str());
  if (section == nullptr) return;
  // A section of that name made by anyone else is not ours to fill.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(section);
    return;
  }
  void* view = MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, sizeof(std::uint64_t));
  if (view == nullptr) {
    CloseHandle(section);
    return;
  }
  // The handle is stored as 64 bits, so the reader always reads eight bytes.
  const auto handle = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(form));
  std::memcpy(view, &handle, sizeof handle);
  UnmapViewOfFile(view);
  // The view is gone, but the kept section handle keeps the section alive until the destructor
  // closes it.
  published_ = section;
}

bool Win32App::ActivatePrevious() {
  if (!previous_) return false;
  const std::wstring name = SectionName(mutexName_);
  const HANDLE section = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
  if (section == nullptr) return false;
  std::uint64_t handle = 0;
  // If no view can be mapped, handle stays 0, which IsForm rejects.
  if (const void* view = MapViewOfFile(section, FILE_MAP_READ, 0, 0, sizeof handle)) {
    std::memcpy(&handle, view, sizeof handle);
    UnmapViewOfFile(view);
  }
  CloseHandle(section);
  // Only a window of the program's own class is touched, whatever the
  // section holds.
  const auto form = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
  if (!IsForm(form)) return false;
  if (IsIconic(form)) ShowWindow(form, SW_RESTORE);
  // Brings forward the form's last active popup, such as an open message box, when there is one.
  const HWND front = GetLastActivePopup(form);
  SetForegroundWindow(front != nullptr ? front : form);
  return true;
}

int Win32App::Major() const { return QORVANE_VERSION_MAJOR; }
int Win32App::Minor() const { return QORVANE_VERSION_MINOR; }

}  // namespace qorvane::platform::win32
