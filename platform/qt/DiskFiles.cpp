#include "platform/qt/DiskFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "database/AnsiCodePage.h"
#include "runtime/ReadAhead.h"
#include "runtime/RuntimeError.h"
#include "platform/Faults.h"
#include "platform/InputLines.h"
#include "platform/qt/QtText.h"

namespace qorvane::platform {
namespace {

// Each reason the system gives its own error, so that the box says what
// happened: a full disk is not a folder that cannot be written.
int OpenError(int reason) {
  switch (reason) {
    case ENOSPC:
    case EDQUOT: return errors::kDiskFull;
    case EMFILE:
    case ENFILE: return errors::kTooManyFiles;
    case ENOENT:
    case ENOTDIR: return errors::kPathNotFound;
    default: return errors::kPathFileAccessError;
  }
}

int WriteError(int reason) {
  switch (reason) {
    case ENOSPC:
    case EDQUOT: return errors::kDiskFull;
    default: return errors::kDeviceIoError;
  }
}

// All of bytes to fd, or the error of the reason it stopped.
void WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    // Nothing taken and no reason given: no room left, as a full disk does.
    if (wrote <= 0) throw errors::Raise(wrote == 0 ? errors::kDiskFull : WriteError(errno));
    done += static_cast<std::size_t>(wrote);
  }
}

}  // namespace

struct DiskFiles::OpenFile {
  QFile file;
  FileMode mode;
  // Input only: bytes read ahead from the file and not yet handed out.
  runtime::ReadAhead ahead{[this](char* into, std::size_t size) {
    const qint64 got = file.read(into, static_cast<qint64>(size));
    if (got < 0) throw errors::Raise(errors::kDeviceIoError);
    return static_cast<std::size_t>(got);
  }};

  OpenFile(const QString& path, FileMode mode) : file(path), mode(mode) {}
  OpenFile(const OpenFile&) = delete;  // the read-ahead reads through this
  OpenFile& operator=(const OpenFile&) = delete;
};

DiskFiles::DiskFiles(std::string driveRoot, FaultPlan* faults)
    : driveRoot_(std::move(driveRoot)), faults_(faults) {
  while (driveRoot_.size() > 1 && driveRoot_.back() == '/') driveRoot_.pop_back();
}

DiskFiles::~DiskFiles() = default;

std::string DiskFiles::NativePath(std::u16string_view path) const {
  // Back to the bytes the folder lookup handed over: they are the file
  // system's own.
  std::string native = database::TextToAnsi(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  if (!path.empty() && path.front() == u'\\' && driveRoot_ != "/") native.insert(0, driveRoot_);
  return native;
}

DiskFiles::Handle DiskFiles::Add(std::unique_ptr<OpenFile> file) {
  const Handle handle = next_++;
  open_.emplace(handle, std::move(file));
  return handle;
}

DiskFiles::OpenFile& DiskFiles::Find(Handle file) {
  // A reader asks for the same file line after line.
  if (file == lastHandle_ && lastFile_ != nullptr) return *lastFile_;
  const auto it = open_.find(file);
  if (it == open_.end()) throw errors::Raise(errors::kBadFileNameOrNumber);
  lastHandle_ = file;
  lastFile_ = it->second.get();
  return *lastFile_;
}

DiskFiles::Handle DiskFiles::OpenForWrite(std::u16string_view path) {
  if (Injected(faults_, Fault::FileCreate)) throw errors::Raise(errors::kPathFileAccessError);
  const std::string native = NativePath(path);
  auto file = std::make_unique<OpenFile>(QFile::decodeName(native.c_str()), FileMode::Output);
  // Never through a link: a link at the path fails rather than writing to
  // whatever it points to.
  const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) throw errors::Raise(OpenError(errno));
  // Put writes to the descriptor itself, so that a failure keeps its reason.
  if (!file->file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                       QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    throw errors::Raise(errors::kPathFileAccessError);
  }
  return Add(std::move(file));
}

DiskFiles::Handle DiskFiles::OpenForBinary(std::u16string_view path) {
  if (Injected(faults_, Fault::FileCreate)) throw errors::Raise(errors::kPathFileAccessError);
  auto file =
      std::make_unique<OpenFile>(QFile::decodeName(NativePath(path).c_str()), FileMode::Binary);
  // Read and write, creating a missing file; a file that cannot be written
  // is still read.
  if (!file->file.open(QIODevice::ReadWrite) && !file->file.open(QIODevice::ReadOnly)) {
    throw errors::Raise(errors::kPathFileAccessError);
  }
  return Add(std::move(file));
}

DiskFiles::Handle DiskFiles::OpenForInput(std::u16string_view path) {
  if (Injected(faults_, Fault::FileCreate)) throw errors::Raise(errors::kPathFileAccessError);
  auto file =
      std::make_unique<OpenFile>(QFile::decodeName(NativePath(path).c_str()), FileMode::Input);
  if (!file->file.exists()) throw errors::Raise(errors::kFileNotFound);
  // Our own read-ahead does the buffering.
  if (!file->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    throw errors::Raise(errors::kPathFileAccessError);
  }
  return Add(std::move(file));
}

void DiskFiles::Put(Handle handle, std::span<const std::uint8_t> bytes) {
  OpenFile& file = Find(handle);
  if (file.mode == FileMode::Input) throw errors::Raise(errors::kBadFileMode);
  if (Injected(faults_, Fault::FileWrite)) throw errors::Raise(errors::kDeviceIoError);
  if (file.mode == FileMode::Output) return WriteAll(file.file.handle(), bytes);
  const auto size = static_cast<qint64>(bytes.size());
  if (file.file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
    throw errors::Raise(errors::kDeviceIoError);
  }
}

void DiskFiles::Get(Handle handle, std::span<std::uint8_t> bytes) {
  OpenFile& file = Find(handle);
  if (file.mode != FileMode::Binary) throw errors::Raise(errors::kBadFileMode);
  if (Injected(faults_, Fault::FileRead)) throw errors::Raise(errors::kDeviceIoError);
  const auto size = static_cast<qint64>(bytes.size());
  if (file.file.pos() + size > file.file.size()) throw errors::Raise(errors::kInputPastEndOfFile);
  if (file.file.read(reinterpret_cast<char*>(bytes.data()), size) != size) {
    throw errors::Raise(errors::kDeviceIoError);
  }
}

std::int64_t DiskFiles::Lof(Handle handle) {
  OpenFile& file = Find(handle);
  if (Injected(faults_, Fault::FileLength)) throw errors::Raise(errors::kDeviceIoError);
  return file.file.size();
}

bool DiskFiles::Eof(Handle handle) {
  OpenFile& file = Find(handle);
  if (file.mode == FileMode::Input) return file.ahead.AtEnd();
  return file.file.atEnd();
}

std::string DiskFiles::LineInput(Handle handle) {
  std::string line;
  LineInputInto(handle, line);
  return line;
}

void DiskFiles::LineInputInto(Handle handle, std::string& line) {
  OpenFile& file = Find(handle);
  ReadInputLine(file.mode, file.ahead, faults_, line);
}

void DiskFiles::LineInputEach(Handle handle,
                              const std::function<void(std::string_view line)>& eachLine) {
  OpenFile& file = Find(handle);
  ReadInputLines(file.mode, file.ahead, faults_, eachLine);
}

void DiskFiles::LineInputRuns(Handle handle,
                              const std::function<void(std::string_view lines)>& eachRun) {
  // A plan of faults counts line reads: then a line at a time.
  if (faults_ != nullptr) return Files::LineInputRuns(handle, eachRun);
  OpenFile& file = Find(handle);
  ReadInputRuns(file.mode, file.ahead, eachRun);
}

void DiskFiles::Close(Handle handle) {
  const auto it = open_.find(handle);
  if (it == open_.end()) throw errors::Raise(errors::kBadFileNameOrNumber);
  // A failed close still gives up the handle.
  if (handle == lastHandle_) lastFile_ = nullptr;
  const std::unique_ptr<OpenFile> file = std::move(it->second);
  open_.erase(it);
  const bool flushed = file->file.flush() || file->mode == FileMode::Input;
  file->file.close();
  if (Injected(faults_, Fault::FileClose) || !flushed) throw errors::Raise(errors::kDeviceIoError);
}

bool DiskFiles::DeleteFileA(std::u16string_view path) {
  if (Injected(faults_, Fault::FileDelete)) return false;
  const QString native = QFile::decodeName(NativePath(path).c_str());
  // A folder is not a file; a link is, and goes without what it points to.
  const QFileInfo info(native);
  if (info.isDir() && !info.isSymLink()) return false;
  return QFile::remove(native);
}

}  // namespace qorvane::platform
