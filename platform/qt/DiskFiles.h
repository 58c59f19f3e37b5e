#pragma once

#include <map>
#include <memory>
#include <string>

#include "runtime/Files.h"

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
class DiskFiles final : public runtime::Files {
 public:
  explicit DiskFiles(std::string driveRoot = "/", FaultPlan* faults = nullptr);
  ~DiskFiles() override;

  Handle OpenForWrite(std::u16string_view path) override;
  Handle OpenForBinary(std::u16string_view path) override;
  Handle OpenForInput(std::u16string_view path) override;
  void Put(Handle file, std::span<const std::uint8_t> bytes) override;
  void Get(Handle file, std::span<std::uint8_t> bytes) override;
  std::int64_t Lof(Handle file) override;
  bool Eof(Handle file) override;
  std::string LineInput(Handle file) override;
  void LineInputInto(Handle file, std::string& line) override;
  void LineInputEach(Handle file, const std::function<void(std::string_view line)>& eachLine) override;
  void LineInputRuns(Handle file, const std::function<void(std::string_view lines)>& eachRun) override;
  void Close(Handle file) override;
  bool DeleteFileA(std::u16string_view path) override;

  // The native path a path text stands for, in the file system's encoding.
  std::string NativePath(std::u16string_view path) const;

 private:
  struct OpenFile;
  OpenFile& Find(Handle file);
  Handle Add(std::unique_ptr<OpenFile> file);

  std::string driveRoot_;
  FaultPlan* faults_;
  std::map<Handle, std::unique_ptr<OpenFile>> open_;
  Handle lastHandle_ = 0;  // the file Find found last, while it is open
  OpenFile* lastFile_ = nullptr;
  Handle next_ = 1;
};

}  // namespace qorvane::platform
