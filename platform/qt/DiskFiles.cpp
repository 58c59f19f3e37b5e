#include "platform/qt/DiskFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstring>
#include <vector>

#include "database/AnsiCodePage.h"
#include "runtime/RuntimeError.h"
#include "platform/Faults.h"
#include "platform/qt/QtText.h"

namespace qorvane::platform {

namespace {
// Large enough that the table's lines cost one read per 64 KiB.
constexpr qint64 kReadChunk = 64 * 1024;

enum class Mode { Output, Binary, Input };
}  // namespace

struct DiskFiles::OpenFile {
  QFile file;
  Mode mode;
  // Input only: bytes read ahead from the file and not yet handed out.
  std::vector<char> buffer;
  std::size_t pos = 0;
  std::size_t end = 0;

  OpenFile(const QString& path, Mode mode) : file(path), mode(mode) {}

  // Refills an emptied read-ahead buffer; false at the end of the file.
  bool Fill() {
    if (buffer.empty()) buffer.resize(kReadChunk);
    const qint64 got = file.read(buffer.data(), kReadChunk);
    if (got < 0) throw errors::Raise(errors::kDeviceIoError);
    pos = 0;
    end = static_cast<std::size_t>(got);
    return got > 0;
  }
  bool AtEnd() { return pos == end && !Fill(); }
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
  auto file = std::make_unique<OpenFile>(QFile::decodeName(NativePath(path).c_str()), Mode::Output);
  if (!file->file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    throw errors::Raise(errors::kPathFileAccessError);
  }
  return Add(std::move(file));
}

DiskFiles::Handle DiskFiles::OpenForBinary(std::u16string_view path) {
  if (Injected(faults_, Fault::FileCreate)) throw errors::Raise(errors::kPathFileAccessError);
  auto file = std::make_unique<OpenFile>(QFile::decodeName(NativePath(path).c_str()), Mode::Binary);
  // Read and write, creating a missing file; a file that cannot be written
  // is still read.
  if (!file->file.open(QIODevice::ReadWrite) && !file->file.open(QIODevice::ReadOnly)) {
    throw errors::Raise(errors::kPathFileAccessError);
  }
  return Add(std::move(file));
}

DiskFiles::Handle DiskFiles::OpenForInput(std::u16string_view path) {
  if (Injected(faults_, Fault::FileCreate)) throw errors::Raise(errors::kPathFileAccessError);
  auto file = std::make_unique<OpenFile>(QFile::decodeName(NativePath(path).c_str()), Mode::Input);
  if (!file->file.exists()) throw errors::Raise(errors::kFileNotFound);
  // Our own read-ahead does the buffering.
  if (!file->file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    throw errors::Raise(errors::kPathFileAccessError);
  }
  return Add(std::move(file));
}

void DiskFiles::Put(Handle handle, std::span<const std::uint8_t> bytes) {
  OpenFile& file = Find(handle);
  if (file.mode == Mode::Input) throw errors::Raise(errors::kBadFileMode);
  if (Injected(faults_, Fault::FileWrite)) throw errors::Raise(errors::kDeviceIoError);
  const auto size = static_cast<qint64>(bytes.size());
  if (file.file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
    throw errors::Raise(errors::kDeviceIoError);
  }
}

void DiskFiles::Get(Handle handle, std::span<std::uint8_t> bytes) {
  OpenFile& file = Find(handle);
  if (file.mode != Mode::Binary) throw errors::Raise(errors::kBadFileMode);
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
  if (file.mode == Mode::Input) return file.AtEnd();
  return file.file.atEnd();
}

std::string DiskFiles::LineInput(Handle handle) {
  std::string line;
  LineInputInto(handle, line);
  return line;
}

void DiskFiles::LineInputInto(Handle handle, std::string& line) {
  OpenFile& file = Find(handle);
  if (file.mode != Mode::Input) throw errors::Raise(errors::kBadFileMode);
  if (Injected(faults_, Fault::LineRead)) throw errors::Raise(errors::kDeviceIoError);
  if (file.AtEnd()) throw errors::Raise(errors::kInputPastEndOfFile);
  ReadLine(file, line);
}

void DiskFiles::LineInputEach(Handle handle,
                              const std::function<void(std::string_view line)>& eachLine) {
  OpenFile& file = Find(handle);
  if (file.mode != Mode::Input) throw errors::Raise(errors::kBadFileMode);
  std::string line;  // for a line the read-ahead does not hold whole
  while (!file.AtEnd()) {
    if (Injected(faults_, Fault::LineRead)) throw errors::Raise(errors::kDeviceIoError);
    // Most lines lie whole in the read-ahead with their CR LF: handed over
    // where they lie.
    const char* start = file.buffer.data() + file.pos;
    const std::size_t left = file.end - file.pos;
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', left));
    if (cr != nullptr && cr + 1 < start + left && cr[1] == '\n') {
      const auto length = static_cast<std::size_t>(cr - start);
      file.pos += length + 2;
      eachLine(std::string_view(start, length));
      continue;
    }
    ReadLine(file, line);
    eachLine(line);
  }
}

// The bytes up to the next CR LF, which is consumed; at least one is left.
void DiskFiles::ReadLine(OpenFile& file, std::string& line) {
  line.clear();
  while (!file.AtEnd()) {
    const char* start = file.buffer.data() + file.pos;
    const std::size_t left = file.end - file.pos;
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', left));
    if (cr == nullptr) {
      line.append(start, left);
      file.pos = file.end;
      continue;
    }
    line.append(start, cr);
    file.pos += static_cast<std::size_t>(cr - start) + 1;
    // The LF may be the first byte of the next chunk.
    if (!file.AtEnd() && file.buffer[file.pos] == '\n') {
      ++file.pos;
      return;
    }
    line += '\r';
  }
}

void DiskFiles::Close(Handle handle) {
  const auto it = open_.find(handle);
  if (it == open_.end()) throw errors::Raise(errors::kBadFileNameOrNumber);
  // A failed close still gives up the handle.
  if (handle == lastHandle_) lastFile_ = nullptr;
  const std::unique_ptr<OpenFile> file = std::move(it->second);
  open_.erase(it);
  const bool flushed = file->file.flush() || file->mode == Mode::Input;
  file->file.close();
  if (Injected(faults_, Fault::FileClose) || !flushed) throw errors::Raise(errors::kDeviceIoError);
}

bool DiskFiles::DeleteFileA(std::u16string_view path) {
  if (Injected(faults_, Fault::FileDelete)) return false;
  const QString native = QFile::decodeName(NativePath(path).c_str());
  // A folder is not a file.
  if (QFileInfo(native).isDir()) return false;
  return QFile::remove(native);
}

}  // namespace qorvane::platform
