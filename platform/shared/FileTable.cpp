/*
 * Keeps the backends' table of open files. Each open takes the next handle, counting up from 1,
 * and owns the backend's OpenFile in open_. Every later call finds its file through Find, which
 * remembers the file it found last. A call checks the file's mode first, then asks the plan of
 * faults, and only then reaches the backend. Line reads go to the shared InputLines helpers on the
 * file's read-ahead. Close drops the handle before closing the file, so even a failing close frees
 * it.
 */
#include "platform/shared/FileTable.h"

#include "platform/shared/Faults.h"
#include "runtime/RuntimeError.h"

namespace qorvane::platform {

FileTable::~FileTable() = default;

FileTable::OpenFile& FileTable::Find(Handle file) {
  // A reader asks for the same file line after line.
  if (file == lastHandle_ && lastFile_ != nullptr) return *lastFile_;
  const auto it = open_.find(file);
  // A handle that is not in open_, never opened or already closed, raises 52; Close clears the
  // cache, so lastFile_ never points at a closed file.
  if (it == open_.end()) throw errors::Raise(errors::kBadFileNameOrNumber);
  lastHandle_ = file;
  lastFile_ = it->second.get();
  return *lastFile_;
}

// The FileCreate fault is checked before the backend's Open, so nothing is created, and a handle
// is taken only after Open has succeeded.
FileTable::Handle FileTable::OpenIn(std::u16string_view path, FileMode mode) {
  if (Injected(faults_, Fault::FileCreate)) throw errors::Raise(errors::kPathFileAccessError);
  std::unique_ptr<OpenFile> file = Open(path, mode);
  // Handles are never given out again within the table, not even after Close, so the cache in Find
  // cannot match a later file.
  const Handle handle = next_++;
  open_.emplace(handle, std::move(file));
  return handle;
}

FileTable::Handle FileTable::OpenForWrite(std::u16string_view path) { return OpenIn(path, FileMode::Output); }
FileTable::Handle FileTable::OpenForBinary(std::u16string_view path) { return OpenIn(path, FileMode::Binary); }
FileTable::Handle FileTable::OpenForInput(std::u16string_view path) { return OpenIn(path, FileMode::Input); }

void FileTable::Put(Handle handle, std::span<const std::uint8_t> bytes) {
  OpenFile& file = Find(handle);
  // Output and Binary files both accept writes; only Input refuses them, with 54.
  if (file.mode == FileMode::Input) throw errors::Raise(errors::kBadFileMode);
  if (Injected(faults_, Fault::FileWrite)) throw errors::Raise(errors::kDeviceIoError);
  file.Write(bytes);
}

void FileTable::Get(Handle handle, std::span<std::uint8_t> bytes) {
  OpenFile& file = Find(handle);
  // Only Binary files read bytes; Output and Input files alike give 54.
  if (file.mode != FileMode::Binary) throw errors::Raise(errors::kBadFileMode);
  if (Injected(faults_, Fault::FileRead)) throw errors::Raise(errors::kDeviceIoError);
  // A read that would run past the end fails whole with 62 before anything is read: at position 8
  // of a 10-byte file, a Get of 4 bytes throws and a Get of 2 reads.
  if (file.Position() + static_cast<std::int64_t>(bytes.size()) > file.Size()) {
    throw errors::Raise(errors::kInputPastEndOfFile);
  }
  file.Read(bytes);
}

std::int64_t FileTable::Lof(Handle handle) {
  OpenFile& file = Find(handle);
  if (Injected(faults_, Fault::FileLength)) throw errors::Raise(errors::kDeviceIoError);
  return file.Size();
}

bool FileTable::Eof(Handle handle) {
  OpenFile& file = Find(handle);
  // For input the read-ahead decides, as bytes it has buffered but not handed out are still to
  // come even when the system's file is at its end.
  if (file.mode == FileMode::Input) return file.ahead.AtEnd();
  return file.AtEnd();
}

std::string FileTable::LineInput(Handle handle) {
  std::string line;
  LineInputInto(handle, line);
  return line;
}

void FileTable::LineInputInto(Handle handle, std::string& line) {
  OpenFile& file = Find(handle);
  ReadInputLine(file.mode, file.ahead, faults_, line);
}

void FileTable::LineInputEach(Handle handle,
                              const std::function<void(std::string_view line)>& eachLine) {
  OpenFile& file = Find(handle);
  ReadInputLines(file.mode, file.ahead, faults_, eachLine);
}

void FileTable::LineInputRuns(Handle handle,
                              const std::function<void(std::string_view lines)>& eachRun) {
  // A plan of faults counts line reads: then a line at a time.
  if (faults_ != nullptr) return Files::LineInputRuns(handle, eachRun);
  OpenFile& file = Find(handle);
  ReadInputRuns(file.mode, file.ahead, eachRun);
}

void FileTable::Close(Handle handle) {
  const auto it = open_.find(handle);
  if (it == open_.end()) throw errors::Raise(errors::kBadFileNameOrNumber);
  // A failed close still gives up the handle.
  if (handle == lastHandle_) lastFile_ = nullptr;
  // The entry leaves the table before the file is asked to close, so the handle is gone whichever
  // way the close goes.
  const std::unique_ptr<OpenFile> file = std::move(it->second);
  open_.erase(it);
  const bool closed = file->Close();
  // The fault is asked after the real close, so the file is closed even when 57 is injected.
  if (Injected(faults_, Fault::FileClose) || !closed) throw errors::Raise(errors::kDeviceIoError);
}

bool FileTable::DeleteFileA(std::u16string_view path) {
  // An injected FileDelete never calls the backend's Delete, so the file stays.
  if (Injected(faults_, Fault::FileDelete)) return false;
  return Delete(path);
}

}  // namespace qorvane::platform
