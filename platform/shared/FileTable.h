#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/shared/InputLines.h"
#include "runtime/Files.h"
#include "runtime/ReadAhead.h"

namespace qorvane::platform {

class FaultPlan;

// What the backends' files do alike: the handles of the open files, the
// checks of a file's mode, the faults of a plan, and the line reads. A
// backend opens, reads, writes and closes a file on its system, and names
// a path there.
//
// Errors of the checks here: bad file mode 54, read past the end 62, handle
// not open 52, an injected fault 57 (75 for an open).
class FileTable : public runtime::Files {
 public:
  Handle OpenForWrite(std::u16string_view path) final;
  Handle OpenForBinary(std::u16string_view path) final;
  Handle OpenForInput(std::u16string_view path) final;
  void Put(Handle file, std::span<const std::uint8_t> bytes) final;
  void Get(Handle file, std::span<std::uint8_t> bytes) final;
  std::int64_t Lof(Handle file) final;
  bool Eof(Handle file) final;
  std::string LineInput(Handle file) final;
  void LineInputInto(Handle file, std::string& line) final;
  void LineInputEach(Handle file, const std::function<void(std::string_view line)>& eachLine) final;
  void LineInputRuns(Handle file, const std::function<void(std::string_view lines)>& eachRun) final;
  void Close(Handle file) final;
  bool DeleteFileA(std::u16string_view path) final;

 protected:
  // A file open on the backend's system.
  class OpenFile {
   public:
    // read: the system's read of the file, for the read-ahead of a file open
    // for input.
    OpenFile(FileMode mode, runtime::ReadAhead::Read read) : mode(mode), ahead(std::move(read)) {}
    OpenFile(const OpenFile&) = delete;  // the read-ahead reads through this
    OpenFile& operator=(const OpenFile&) = delete;
    virtual ~OpenFile() = default;

    // All of bytes, or the error of the reason it stopped (61 for a full
    // disk, else 57).
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
    // Exactly bytes.size() bytes, which the file holds from its position.
    virtual void Read(std::span<std::uint8_t> bytes) = 0;
    virtual std::int64_t Position() = 0;
    virtual std::int64_t Size() = 0;
    virtual bool AtEnd() = 0;
    // Gives up the file: false where what was written did not all reach the
    // system.
    virtual bool Close() = 0;

    const FileMode mode;
    // Input only: bytes read ahead from the file and not yet handed out.
    runtime::ReadAhead ahead;
  };

  explicit FileTable(FaultPlan* faults) : faults_(faults) {}
  ~FileTable() override;

  // The file at the path, opened in this mode; an error where it cannot be.
  virtual std::unique_ptr<OpenFile> Open(std::u16string_view path, FileMode mode) = 0;
  // Removes the file at the path; false where there is none or it stays.
  virtual bool Delete(std::u16string_view path) = 0;

 private:
  Handle OpenIn(std::u16string_view path, FileMode mode);
  OpenFile& Find(Handle file);

  FaultPlan* faults_;
  std::map<Handle, std::unique_ptr<OpenFile>> open_;
  Handle lastHandle_ = 0;  // the file Find found last, while it is open
  OpenFile* lastFile_ = nullptr;
  Handle next_ = 1;
};

}  // namespace qorvane::platform
