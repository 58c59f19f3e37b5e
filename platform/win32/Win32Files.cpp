#include "platform/win32/Win32Files.h"

#include <cstring>
#include <vector>

#include "database/AnsiCodePage.h"
#include "runtime/ReadAhead.h"
#include "runtime/RuntimeError.h"
#include "platform/Faults.h"
#include "platform/InputLines.h"
#include "platform/win32/Wide.h"

namespace qorvane::platform::win32 {

struct Win32Files::OpenFile {
  HANDLE handle;
  FileMode mode;
  // Input only: bytes read ahead from the file and not yet handed out.
  runtime::ReadAhead ahead{[this](char* into, std::size_t size) {
    DWORD got = 0;
    if (!ReadFile(handle, into, static_cast<DWORD>(size), &got, nullptr)) {
      throw errors::Raise(errors::kDeviceIoError);
    }
    return static_cast<std::size_t>(got);
  }};

  OpenFile(HANDLE handle, FileMode mode) : handle(handle), mode(mode) {}
  OpenFile(const OpenFile&) = delete;  // the read-ahead reads through this
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }

  std::int64_t Position() const {
    LARGE_INTEGER zero{}, at{};
    if (!SetFilePointerEx(handle, zero, &at, FILE_CURRENT)) throw errors::Raise(errors::kDeviceIoError);
    return at.QuadPart;
  }
  std::int64_t Size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) throw errors::Raise(errors::kDeviceIoError);
    return size.QuadPart;
  }
};

Win32Files::Win32Files(FaultPlan* faults, std::wstring driveRoot)
    : faults_(faults), driveRoot_(std::move(driveRoot)) {
  while (!driveRoot_.empty() && (driveRoot_.back() == L'\\' || driveRoot_.back() == L'/')) driveRoot_.pop_back();
}
Win32Files::~Win32Files() = default;

std::wstring Win32Files::NativePath(std::u16string_view path) const {
  std::wstring native = AnsiToWide(database::TextToAnsi(path));
  if (!driveRoot_.empty() && !native.empty() && native.front() == L'\\' &&
      (native.size() == 1 || native[1] != L'\\')) {
    native.insert(0, driveRoot_);
  }
  return native;
}

Win32Files::Handle Win32Files::Add(std::unique_ptr<OpenFile> file) {
  const Handle handle = next_++;
  open_.emplace(handle, std::move(file));
  return handle;
}

Win32Files::OpenFile& Win32Files::Find(Handle file) {
  const auto it = open_.find(file);
  if (it == open_.end()) throw errors::Raise(errors::kBadFileNameOrNumber);
  return *it->second;
}

namespace {
HANDLE Open(const std::wstring& path, DWORD access, DWORD disposition) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}
// A write's failure by the system's reason: a full disk is not an I/O fault.
int WriteError(DWORD reason) {
  return reason == ERROR_DISK_FULL || reason == ERROR_HANDLE_DISK_FULL ? errors::kDiskFull
                                                                       : errors::kDeviceIoError;
}
}  // namespace

Win32Files::Handle Win32Files::OpenForWrite(std::u16string_view path) {
  if (Injected(faults_, Fault::FileCreate)) throw errors::Raise(errors::kPathFileAccessError);
  const HANDLE handle = Open(NativePath(path), GENERIC_WRITE, CREATE_ALWAYS);
  if (handle == INVALID_HANDLE_VALUE) throw errors::Raise(errors::kPathFileAccessError);
  return Add(std::make_unique<OpenFile>(handle, FileMode::Output));
}

Win32Files::Handle Win32Files::OpenForBinary(std::u16string_view path) {
  if (Injected(faults_, Fault::FileCreate)) throw errors::Raise(errors::kPathFileAccessError);
  const std::wstring native = NativePath(path);
  // Read and write, creating a missing file; a file that cannot be written
  // is still read.
  HANDLE handle = Open(native, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
  if (handle == INVALID_HANDLE_VALUE) handle = Open(native, GENERIC_READ, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) throw errors::Raise(errors::kPathFileAccessError);
  return Add(std::make_unique<OpenFile>(handle, FileMode::Binary));
}

Win32Files::Handle Win32Files::OpenForInput(std::u16string_view path) {
  if (Injected(faults_, Fault::FileCreate)) throw errors::Raise(errors::kPathFileAccessError);
  const HANDLE handle = Open(NativePath(path), GENERIC_READ, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      throw errors::Raise(errors::kFileNotFound);
    }
    throw errors::Raise(errors::kPathFileAccessError);
  }
  return Add(std::make_unique<OpenFile>(handle, FileMode::Input));
}

void Win32Files::Put(Handle handle, std::span<const std::uint8_t> bytes) {
  OpenFile& file = Find(handle);
  if (file.mode == FileMode::Input) throw errors::Raise(errors::kBadFileMode);
  if (Injected(faults_, Fault::FileWrite)) throw errors::Raise(errors::kDeviceIoError);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto step = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(file.handle, bytes.data() + done, step, &wrote, nullptr)) {
      throw errors::Raise(WriteError(GetLastError()));
    }
    // Fewer bytes taken than given: no room left.
    if (wrote != step) throw errors::Raise(errors::kDiskFull);
    done += wrote;
  }
}

void Win32Files::Get(Handle handle, std::span<std::uint8_t> bytes) {
  OpenFile& file = Find(handle);
  if (file.mode != FileMode::Binary) throw errors::Raise(errors::kBadFileMode);
  if (Injected(faults_, Fault::FileRead)) throw errors::Raise(errors::kDeviceIoError);
  if (file.Position() + static_cast<std::int64_t>(bytes.size()) > file.Size()) {
    throw errors::Raise(errors::kInputPastEndOfFile);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto step = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file.handle, bytes.data() + done, step, &got, nullptr) || got != step) {
      throw errors::Raise(errors::kDeviceIoError);
    }
    done += got;
  }
}

std::int64_t Win32Files::Lof(Handle handle) {
  OpenFile& file = Find(handle);
  if (Injected(faults_, Fault::FileLength)) throw errors::Raise(errors::kDeviceIoError);
  return file.Size();
}

bool Win32Files::Eof(Handle handle) {
  OpenFile& file = Find(handle);
  if (file.mode == FileMode::Input) return file.ahead.AtEnd();
  return file.Position() >= file.Size();
}

std::string Win32Files::LineInput(Handle handle) {
  std::string line;
  LineInputInto(handle, line);
  return line;
}

void Win32Files::LineInputInto(Handle handle, std::string& line) {
  OpenFile& file = Find(handle);
  ReadInputLine(file.mode, file.ahead, faults_, line);
}

void Win32Files::LineInputEach(Handle handle, const std::function<void(std::string_view line)>& eachLine) {
  OpenFile& file = Find(handle);
  ReadInputLines(file.mode, file.ahead, faults_, eachLine);
}

void Win32Files::LineInputRuns(Handle handle, const std::function<void(std::string_view lines)>& eachRun) {
  // A plan of faults counts line reads: then a line at a time.
  if (faults_ != nullptr) return Files::LineInputRuns(handle, eachRun);
  OpenFile& file = Find(handle);
  ReadInputRuns(file.mode, file.ahead, eachRun);
}

void Win32Files::Close(Handle handle) {
  const auto it = open_.find(handle);
  if (it == open_.end()) throw errors::Raise(errors::kBadFileNameOrNumber);
  // A failed close still gives up the handle.
  const std::unique_ptr<OpenFile> file = std::move(it->second);
  open_.erase(it);
  // WriteFile has handed every byte to the system already, as the Qt files'
  // flush does; no FlushFileBuffers, which under Wine is an fsync of the
  // whole file and would make the start-up wait for the disk at each of the
  // working file's two closes.
  const bool closed = CloseHandle(file->handle);
  file->handle = INVALID_HANDLE_VALUE;
  if (Injected(faults_, Fault::FileClose) || !closed) throw errors::Raise(errors::kDeviceIoError);
}

bool Win32Files::DeleteFileA(std::u16string_view path) {
  if (Injected(faults_, Fault::FileDelete)) return false;
  // DeleteFileW refuses a folder.
  return DeleteFileW(NativePath(path).c_str()) != 0;
}

}  // namespace qorvane::platform::win32
