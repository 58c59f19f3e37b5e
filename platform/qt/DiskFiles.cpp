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

class DiskFiles::QtFile final : public OpenFile {
 public:
  QtFile(const QString& path, FileMode mode)
      : OpenFile(mode,
                 [this](char* into, std::size_t size) {
                   const qint64 got = file.read(into, static_cast<qint64>(size));
                   if (got < 0) throw errors::Raise(errors::kDeviceIoError);
                   return static_cast<std::size_t>(got);
                 }),
        file(path) {}

  void Write(std::span<const std::uint8_t> bytes) override {
    if (mode == FileMode::Output) return WriteAll(file.handle(), bytes);
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
      throw errors::Raise(errors::kDeviceIoError);
    }
  }
  void Read(std::span<std::uint8_t> bytes) override {
    const auto size = static_cast<qint64>(bytes.size());
    if (file.read(reinterpret_cast<char*>(bytes.data()), size) != size) {
      throw errors::Raise(errors::kDeviceIoError);
    }
  }
  std::int64_t Position() override { return file.pos(); }
  std::int64_t Size() override { return file.size(); }
  bool AtEnd() override { return file.atEnd(); }
  bool Close() override {
    const bool flushed = file.flush() || mode == FileMode::Input;
    file.close();
    return flushed;
  }

  QFile file;
};

DiskFiles::DiskFiles(std::string driveRoot, FaultPlan* faults)
    : FileTable(faults), driveRoot_(std::move(driveRoot)) {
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

std::unique_ptr<FileTable::OpenFile> DiskFiles::Open(std::u16string_view path, FileMode mode) {
  const std::string native = NativePath(path);
  auto file = std::make_unique<QtFile>(QFile::decodeName(native.c_str()), mode);
  switch (mode) {
    case FileMode::Output: {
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
      break;
    }
    case FileMode::Binary:
      // Read and write, creating a missing file; a file that cannot be written
      // is still read.
      if (!file->file.open(QIODevice::ReadWrite) && !file->file.open(QIODevice::ReadOnly)) {
        throw errors::Raise(errors::kPathFileAccessError);
      }
      break;
    case FileMode::Input:
      if (!file->file.exists()) throw errors::Raise(errors::kFileNotFound);
      // Our own read-ahead does the buffering.
      if (!file->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        throw errors::Raise(errors::kPathFileAccessError);
      }
      break;
  }
  return file;
}

bool DiskFiles::Delete(std::u16string_view path) {
  const QString native = QFile::decodeName(NativePath(path).c_str());
  // A folder is not a file; a link is, and goes without what it points to.
  const QFileInfo info(native);
  if (info.isDir() && !info.isSymLink()) return false;
  return QFile::remove(native);
}

}  // namespace qorvane::platform
