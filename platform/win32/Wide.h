#pragma once

// Texts between the toolkit (char16_t) and the wide Windows API (wchar_t,
// UTF-16 on Windows). Part of the Win32 backend: includes <windows.h>.
#include <windows.h>

#include <string>
#include <string_view>

namespace qorvane::platform::winapi {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

inline std::wstring ToWide(std::u16string_view text) {
  return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}
inline std::u16string FromWide(std::wstring_view text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

// The system's ANSI code page (GetACP) in both directions, as the A
// functions of the API convert: a character it lacks becomes its default
// character ("?").
std::wstring AnsiToWide(std::string_view bytes);
std::string WideToAnsi(std::wstring_view text);

}  // namespace qorvane::platform::winapi
