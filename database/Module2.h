#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "runtime/Files.h"
#include "runtime/Resources.h"
#include "runtime/Shell.h"

// The working-file procedures. None of them raises or shows a failure: a
// step that fails is skipped and the next one runs.
namespace qorvane::Module2 {

// The working file: the user's Templates folder followed by "\API_235.tmp".
std::u16string GetWorkFilePath(runtime::Shell& shell);

// The part of text before its first NUL, or the whole text when it has none.
std::u16string TrimNull(std::u16string_view text);

// Writes the first length bytes of resource (type, id) to a new file at
// path. Whatever stood at path is removed first: a link goes, and what it
// points to is never written; a read-only file is replaced. After any failure,
// a short write included, the file is removed, or emptied where it cannot be,
// so that the readers find a missing or empty file. False only when even that
// failed and the path may still hold bytes that are not the table. When
// failure is given, it receives the first failure of the load or the write
// (a short write counts as a full disk), and null when there was none: the
// readers can then say what went wrong rather than what they found.
bool WriteResToFile(runtime::Resources& resources, runtime::Files& files,
                    std::u16string_view path, std::int16_t id, std::string_view type,
                    std::int32_t length, std::exception_ptr* failure = nullptr);

}  // namespace qorvane::Module2
