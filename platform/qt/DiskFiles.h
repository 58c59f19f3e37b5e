#pragma once

#include <memory>
#include <string>

#include "platform/shared/FileTable.h"

namespace qorvane::platform {

class FaultPlan;

// Files on this system's disk. Texts of paths become bytes through the ANSI
// code page (a character outside it becomes "?") and are then named in the
// file system's own encoding; "\" becomes this system's separator, and a path
// that begins with "\" starts at driveRoot.
//
// Lines end at CR LF only: a lone CR or LF is part of the line, and so are
// NUL and Ctrl-Z. The last line needs no CR LF.
//
// Errors: missing file for input 53, cannot create or open 75, its folder
// missing 76, no file handle left 67, bad file mode 54, read past the end 62,
// handle not open 52, I/O failure 57, disk full (or quota reached) 61.
class DiskFiles final : public FileTable {
 public:
  explicit DiskFiles(std::string driveRoot = "/", FaultPlan* faults = nullptr);
  ~DiskFiles() override;

  // The native path a path text stands for, in the file system's encoding.
  std::string NativePath(std::u16string_view path) const;

 private:
  class QtFile;
  std::unique_ptr<OpenFile> Open(std::u16string_view path, FileMode mode) override;
  bool Delete(std::u16string_view path) override;

  std::string driveRoot_;
};

}  // namespace qorvane::platform
