#include "database/WorkFile.h"

#include <cstdint>
#include <exception>
#include <new>
#include <vector>

#include "database/AnsiCodePage.h"
#include "runtime/RuntimeError.h"

namespace qorvane::database {
namespace {

// Runs body on the open file and closes it whatever happens; a failure of
// body wins over a failure of the close.
template <typename Body>
void WithFile(runtime::Files& files, runtime::Files::Handle file, Body&& body) {
  try {
    body();
  } catch (...) {
    try {
      files.Close(file);
    } catch (const std::exception&) {
    }
    try {
      throw;
    } catch (const std::bad_alloc&) {
      throw errors::Raise(errors::kOutOfMemory);
    }
  }
  files.Close(file);
}

}  // namespace

std::u16string ReadWholeFile(runtime::Files& files, std::u16string_view path) {
  const runtime::Files::Handle file = files.OpenForBinary(path);
  std::u16string text;
  WithFile(files, file, [&] {
    const std::int64_t length = files.Lof(file);
    // Bytes 0 to length - 1: an empty file has no byte to read into.
    if (length <= 0) throw errors::Raise(errors::kSubscriptOutOfRange);
    const auto n = static_cast<std::size_t>(length);
    // One buffer for bytes and text: the bytes are read into the upper half
    // of the text's storage and widened where they lie, so the table is
    // never held twice.
    text.resize(n);
    files.Get(file, std::span(reinterpret_cast<std::uint8_t*>(text.data()) + n, n));
    AnsiToTextInPlace(text.data(), n);
  });
  return text;
}

void ReadNames(runtime::Files& files, std::u16string_view path,
               const std::function<void(std::u16string_view name)>& addName) {
  const runtime::Files::Handle file = files.OpenForInput(path);
  WithFile(files, file, [&] {
    // One name buffer for the whole file.
    std::u16string name;
    files.LineInputEach(file, [&](std::string_view line) {
      AnsiToTextInto(NameOf(line), name);
      addName(name);
    });
  });
}

void ReadNames(runtime::Files& files, std::u16string_view path, NameList& names) {
  const runtime::Files::Handle file = files.OpenForInput(path);
  WithFile(files, file, [&] {
    files.LineInputEach(file, [&](std::string_view line) { names.AppendAnsi(NameOf(line)); });
  });
}

std::string_view NameOf(std::string_view line) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) throw errors::Raise(errors::kInvalidProcedureCall);
  return line.substr(0, equals);
}

}  // namespace qorvane::database
