/*
 * Converts text between the system's ANSI code page, read with GetACP at each call, and wide text.
 * Each direction calls the API twice: first to measure the result, then to fill a string of
 * exactly that length.
 */
#include "platform/win32/Wide.h"

#include <climits>

#include "runtime/RuntimeError.h"

namespace qorvane::platform::winapi {

std::wstring AnsiToWide(std::string_view bytes) {
  if (bytes.empty()) return {};
  // The API takes the length as an int, so longer input is refused as out of memory.
  if (bytes.size() > INT_MAX) throw errors::Raise(errors::kOutOfMemory);
  const ::UINT codePage = GetACP();
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, text.data(), length);
  return text;
}

std::string WideToAnsi(std::wstring_view text) {
  if (text.empty()) return {};
  // One wide unit can become several bytes, so the input is kept small enough that the result's
  // length also fits an int.
  if (text.size() > INT_MAX / 4) throw errors::Raise(errors::kOutOfMemory);
  const ::UINT codePage = GetACP();
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

}  // namespace qorvane::platform::winapi
