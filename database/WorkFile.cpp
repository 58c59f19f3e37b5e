#include "database/WorkFile.h"

#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <vector>

#include "database/AnsiCodePage.h"
#include "database/TableLine.h"
#include "runtime/RuntimeError.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace qorvane::database {
namespace {

// The whole pages of the given size inside [block, block + bytes), as
// madvise takes them; none when last <= first.
struct Pages {
  std::uintptr_t first;
  std::uintptr_t last;
};
[[maybe_unused]] Pages WholePages(void* block, std::size_t bytes, std::uintptr_t page) {
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  return {(start + page - 1) & ~(page - 1), (start + bytes) & ~(page - 1)};
}

// Readies a large block that is about to be filled, with advice to Linux;
// only advice, and only pages the block fills, so it holds no more memory.
// - Huge pages over the whole 2 MiB pages inside it, so that filling the
//   table's text takes a fraction of the page faults and of their CPU time.
// - Every page mapped at once (MADV_POPULATE_WRITE), in one call instead of
//   a fault a page: with the table read on a thread of its own, that read
//   is what start-up waits for, and the first paint comes sooner so.
void PrepareForFilling([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const Pages huge = WholePages(block, bytes, std::uintptr_t{2} << 20);
  if (huge.last > huge.first)
    madvise(reinterpret_cast<void*>(huge.first), huge.last - huge.first, MADV_HUGEPAGE);
#endif
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  const Pages all = WholePages(block, bytes, static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)));
  if (all.last > all.first)
    madvise(reinterpret_cast<void*>(all.first), all.last - all.first, MADV_POPULATE_WRITE);
#endif
}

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
    text = WidenBytes(
        static_cast<std::size_t>(length), [&](std::span<std::uint8_t> bytes) { files.Get(file, bytes); },
        [&](std::span<std::uint8_t> block) { files.PrepareForFilling(block); });
  });
  return text;
}

std::u16string WidenBytes(std::size_t n, const std::function<void(std::span<std::uint8_t> bytes)>& fill,
                          const std::function<void(std::span<std::uint8_t> block)>& prepare) {
  // One buffer for bytes and text: the bytes go into the upper half of the
  // text's storage and are widened where they lie, so the table is never
  // held twice.
  std::u16string text;
  text.reserve(n);
  PrepareForFilling(text.data(), n * sizeof(char16_t));
  if (prepare) prepare(std::span(reinterpret_cast<std::uint8_t*>(text.data()), n * sizeof(char16_t)));
  text.resize(n);
  fill(std::span(reinterpret_cast<std::uint8_t*>(text.data()) + n, n));
  AnsiToTextInPlace(text.data(), n);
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
    files.LineInputRuns(file, [&](std::string_view lines) { names.AppendNamesOfLines(lines); });
  });
}

std::string_view NameOf(std::string_view line) {
  const std::optional<LineParts<char>> parts = SplitLine(line);
  if (!parts) throw errors::Raise(errors::kInvalidProcedureCall);
  return parts->name;
}

}  // namespace qorvane::database
