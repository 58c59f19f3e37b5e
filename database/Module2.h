#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Files.h"
#include "runtime/Resources.h"
#include "runtime/Shell.h"

// The working-file procedures. None of them reports a failure: a step that
// fails is skipped and the next one runs.
namespace qorvane::Module2 {

// The working file: the user's Templates folder followed by "\API_235.tmp".
std::u16string GetWorkFilePath(runtime::Shell& shell);

// The part of text before its first NUL, or the whole text when it has none.
std::u16string TrimNull(std::u16string_view text);

// Writes the first length bytes of resource (type, id) to the file at path,
// replacing whatever the file held.
void WriteResToFile(runtime::Resources& resources, runtime::Files& files,
                    std::u16string_view path, std::int16_t id, std::string_view type,
                    std::int32_t length);

}  // namespace qorvane::Module2
