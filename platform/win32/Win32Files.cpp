#include "platform/win32/Win32Files.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "database/AnsiCodePage.h"
#include "runtime/ReadAhead.h"
#include "runtime/RuntimeError.h"
#include "platform/win32/Wide.h"

namespace qorvane::platform::winapi {

namespace {
HANDLE OpenHandle(const std::wstring& path, DWORD access, DWORD disposition) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}
// A write's failure by the system's reason: a full disk is not an I/O fault.
int WriteError(DWORD reason) {
  return reason == ERROR_DISK_FULL || reason == ERROR_HANDLE_DISK_FULL ? errors::kDiskFull
                                                                       : errors::kDeviceIoError;
}
}  // namespace

class Win32Files::HandleFile final : public OpenFile {
 public:
  HandleFile(HANDLE handle, FileMode mode)
      : OpenFile(mode,
                 [this](char* into, std::size_t size) {
                   DWORD got = 0;
                   if (!ReadFile(handle_, into, static_cast<DWORD>(size), &got, nullptr)) {
                     throw errors::Raise(errors::kDeviceIoError);
                   }
                   return static_cast<std::size_t>(got);
                 }),
        handle_(handle) {}
  ~HandleFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

  void Write(std::span<const std::uint8_t> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const auto step = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
      DWORD wrote = 0;
      if (!WriteFile(handle_, bytes.data() + done, step, &wrote, nullptr)) {
        throw errors::Raise(WriteError(GetLastError()));
      }
      // Fewer bytes taken than given: no room left.
      if (wrote != step) throw errors::Raise(errors::kDiskFull);
      done += wrote;
    }
  }
  void Read(std::span<std::uint8_t> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const auto step = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(handle_, bytes.data() + done, step, &got, nullptr) || got != step) {
        throw errors::Raise(errors::kDeviceIoError);
      }
      done += got;
    }
  }
  std::int64_t Position() override {
    LARGE_INTEGER zero{}, at{};
    if (!SetFilePointerEx(handle_, zero, &at, FILE_CURRENT)) throw errors::Raise(errors::kDeviceIoError);
    return at.QuadPart;
  }
  std::int64_t Size() override {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_, &size)) throw errors::Raise(errors::kDeviceIoError);
    return size.QuadPart;
  }
  bool AtEnd() override { return Position() >= Size(); }
  bool Close() override {
    // WriteFile has handed every byte to the system already, as the Qt files'
    // flush does; no FlushFileBuffers, which under Wine is an fsync of the
    // whole file and would make the start-up wait for the disk at each of the
    // working file's two closes.
    const bool closed = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

Win32Files::Win32Files(FaultPlan* faults, std::wstring driveRoot) : FileTable(faults), driveRoot_(std::move(driveRoot)) {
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

std::unique_ptr<FileTable::OpenFile> Win32Files::Open(std::u16string_view path, FileMode mode) {
  const std::wstring native = NativePath(path);
  HANDLE handle = INVALID_HANDLE_VALUE;
  switch (mode) {
    case FileMode::Output:
      handle = OpenHandle(native, GENERIC_WRITE, CREATE_ALWAYS);
      if (handle == INVALID_HANDLE_VALUE) throw errors::Raise(errors::kPathFileAccessError);
      break;
    case FileMode::Binary:
      // Read and write, creating a missing file; a file that cannot be written
      // is still read.
      handle = OpenHandle(native, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
      if (handle == INVALID_HANDLE_VALUE) handle = OpenHandle(native, GENERIC_READ, OPEN_EXISTING);
      if (handle == INVALID_HANDLE_VALUE) throw errors::Raise(errors::kPathFileAccessError);
      break;
    case FileMode::Input:
      handle = OpenHandle(native, GENERIC_READ, OPEN_EXISTING);
      if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
          throw errors::Raise(errors::kFileNotFound);
        }
        throw errors::Raise(errors::kPathFileAccessError);
      }
      break;
  }
  return std::make_unique<HandleFile>(handle, mode);
}

bool Win32Files::Delete(std::u16string_view path) {
  // DeleteFileW refuses a folder.
  return DeleteFileW(NativePath(path).c_str()) != 0;
}

void Win32Files::PrepareForFilling(std::span<std::uint8_t> block) {
  // Locking a range maps all its pages in one call under Wine (mlock),
  // where touching them faults one page at a time; unlocking at once
  // leaves them mapped. A megabyte at a time, within a user's locked-memory
  // limit; where a lock fails (Windows' working-set quota), the pages are
  // mapped as they are touched, as without it.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  for (std::size_t done = 0; done < block.size(); done += kPiece) {
    const std::size_t size = std::min(kPiece, block.size() - done);
    if (!VirtualLock(block.data() + done, size)) return;
    VirtualUnlock(block.data() + done, size);
  }
}

}  // namespace qorvane::platform::winapi
