#pragma once

#include <map>
#include <memory>
#include <string>

#include "database/Files.h"

namespace qorvane::platform {

// Files on this system's disk. Texts of paths become bytes through the ANSI
// code page and "\" becomes this system's separator; a path that begins with
// "\" starts at driveRoot.
class DiskFiles final : public database::Files {
 public:
  explicit DiskFiles(std::string driveRoot = "/");
  ~DiskFiles() override;

  Handle OpenForWrite(std::u16string_view path) override;
  Handle OpenForBinary(std::u16string_view path) override;
  Handle OpenForInput(std::u16string_view path) override;
  void Put(Handle file, std::span<const std::uint8_t> bytes) override;
  void Get(Handle file, std::span<std::uint8_t> bytes) override;
  std::int64_t Lof(Handle file) override;
  bool Eof(Handle file) override;
  std::string LineInput(Handle file) override;
  void Close(Handle file) override;
  bool DeleteFileA(std::u16string_view path) override;

  // The native path a path text stands for.
  std::string NativePath(std::u16string_view path) const;

 private:
  struct OpenFile;
  std::string driveRoot_;
  std::map<Handle, std::unique_ptr<OpenFile>> open_;
  Handle next_ = 1;
};

}  // namespace qorvane::platform
