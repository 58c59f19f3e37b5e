#pragma once

#include <map>
#include <memory>
#include <string>

#include "runtime/Files.h"

namespace qorvane::platform {

class FaultPlan;

namespace win32 {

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
class Win32Files final : public runtime::Files {
 public:
  explicit Win32Files(FaultPlan* faults = nullptr, std::wstring driveRoot = {});
  ~Win32Files() override;

  Handle OpenForWrite(std::u16string_view path) override;
  Handle OpenForBinary(std::u16string_view path) override;
  Handle OpenForInput(std::u16string_view path) override;
  void Put(Handle file, std::span<const std::uint8_t> bytes) override;
  void Get(Handle file, std::span<std::uint8_t> bytes) override;
  std::int64_t Lof(Handle file) override;
  bool Eof(Handle file) override;
  std::string LineInput(Handle file) override;
  void LineInputInto(Handle file, std::string& line) override;
  void Close(Handle file) override;
  bool DeleteFileA(std::u16string_view path) override;

  // The file name a path text stands for.
  std::wstring NativePath(std::u16string_view path) const;

 private:
  struct OpenFile;
  OpenFile& Find(Handle file);
  Handle Add(std::unique_ptr<OpenFile> file);

  FaultPlan* faults_;
  std::wstring driveRoot_;
  std::map<Handle, std::unique_ptr<OpenFile>> open_;
  Handle next_ = 1;
};

}  // namespace win32
}  // namespace qorvane::platform
