#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "database/NameList.h"
#include "runtime/Files.h"

// Reading the working file back. Both readers raise RuntimeError on failure
// and close the file before they do.
namespace qorvane::database {

// The whole file in one read, as text. An empty file fails (9).
std::u16string ReadWholeFile(runtime::Files& files, std::u16string_view path);

// n bytes in the ANSI code page as text: fill writes the bytes into the span
// it is given, which lies inside the text's own storage. prepare, when
// given, is handed the whole of that storage first, before anything is
// written to it (Files::PrepareForFilling).
std::u16string WidenBytes(std::size_t n, const std::function<void(std::span<std::uint8_t> bytes)>& fill,
                          const std::function<void(std::span<std::uint8_t> block)>& prepare = {});

// Calls addName with the name of each line, in file order. A line without
// "=" fails (5); the names before it have been passed on.
void ReadNames(runtime::Files& files, std::u16string_view path,
               const std::function<void(std::u16string_view name)>& addName);

// ReadNames into names, each appended as it is read: one pass over the file's
// lines, with no text made per name.
void ReadNames(runtime::Files& files, std::u16string_view path, NameList& names);

// The part of a definition line before its first "="; fails (5) without one.
std::string_view NameOf(std::string_view line);

}  // namespace qorvane::database
