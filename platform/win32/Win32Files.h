#pragma once

#include <memory>
#include <string>

#include "platform/shared/FileTable.h"

namespace qorvane::platform {

class FaultPlan;

namespace winapi {

// Files through the Win32 file API. A path text becomes bytes through the
// program's code page (database/AnsiCodePage.h), which gives back the bytes
// the folder lookup handed over, and those bytes become the file name
// through the system's ANSI code page, as the A functions of the API do.
// "\" is the separator; a path that begins with "\" starts at driveRoot when
// one is given, else at the root of the current drive.
//
// Lines end at CR LF only: a lone CR or LF is part of the line, and so are
// NUL and Ctrl-Z. The last line needs no CR LF.
//
// Errors: missing file for input 53, cannot create or open 75, bad file mode
// 54, read past the end 62, handle not open 52, I/O failure 57.
class Win32Files final : public FileTable {
 public:
  explicit Win32Files(FaultPlan* faults = nullptr, std::wstring driveRoot = {});
  ~Win32Files() override;

  // The file name a path text stands for.
  std::wstring NativePath(std::u16string_view path) const;

  void PrepareForFilling(std::span<std::uint8_t> block) override;

 private:
  class HandleFile;
  std::unique_ptr<OpenFile> Open(std::u16string_view path, FileMode mode) override;
  bool Delete(std::u16string_view path) override;

  std::wstring driveRoot_;
};

}  // namespace winapi
}  // namespace qorvane::platform
