// The working-file readers and the name cut on fuzzed file bytes, through an
// in-memory file that keeps to the runtime::Files contract.
#include <cstdint>
#include <cstring>
#include <string>

#include "LoaderCheck.h"

namespace {

using qorvane::runtime::Files;
namespace errors = qorvane::errors;

// One file, its content fixed; every open starts at its beginning. Counts
// opens against closes so that a reader that leaves the file open shows.
class MemoryFile final : public Files {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}

  // Opening for writing always raises kPermissionDenied, and Put raises kBadFileMode, so the
  // content never changes under a reader.
  Handle OpenForWrite(std::u16string_view) override { throw errors::Raise(errors::kPermissionDenied); }
  Handle OpenForBinary(std::u16string_view) override { return Open(); }
  Handle OpenForInput(std::u16string_view) override { return Open(); }
  void Put(Handle, std::span<const std::uint8_t>) override { throw errors::Raise(errors::kBadFileMode); }
  void Get(Handle file, std::span<std::uint8_t> bytes) override {
    Check(file);
    // Compares against the bytes left rather than adding to pos_, which never passes
    // bytes_.size(), so the subtraction cannot wrap.
    if (bytes.size() > bytes_.size() - pos_) throw errors::Raise(errors::kInputPastEndOfFile);
    // An empty span may hold a null data pointer, so memcpy is skipped for it.
    if (!bytes.empty()) std::memcpy(bytes.data(), bytes_.data() + pos_, bytes.size());
    pos_ += bytes.size();
  }
  std::int64_t Lof(Handle file) override {
    Check(file);
    return static_cast<std::int64_t>(bytes_.size());
  }
  bool Eof(Handle file) override {
    Check(file);
    return pos_ >= bytes_.size();
  }
  std::string LineInput(Handle file) override {
    Check(file);
    if (pos_ >= bytes_.size()) throw errors::Raise(errors::kInputPastEndOfFile);
    const std::size_t end = bytes_.find("\r\n", pos_);
    // With no CR LF left, npos as the count takes the rest: "ab\r\ncd" gives "ab" with pos_ 4,
    // then "cd" with pos_ 6.
    std::string line = bytes_.substr(pos_, end == std::string::npos ? end : end - pos_);
    pos_ = end == std::string::npos ? bytes_.size() : end + 2;
    return line;
  }
  void Close(Handle file) override {
    Check(file);
    open_ = false;
  }
  bool DeleteFileA(std::u16string_view) override { return false; }

  bool IsOpen() const { return open_; }

 private:
  Handle Open() {
    // Only one open at a time: a second open before Close raises kFileAlreadyOpen.
    if (open_) throw errors::Raise(errors::kFileAlreadyOpen);
    open_ = true;
    pos_ = 0;
    // Each open gives a new handle, so a handle kept from an earlier open fails Check.
    return ++handle_;
  }
  void Check(Handle file) const {
    if (!open_ || file != handle_) throw errors::Raise(errors::kBadFileNameOrNumber);
  }

  std::string bytes_;
  std::size_t pos_ = 0;
  bool open_ = false;
  Handle handle_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  MemoryFile file(bytes);
  qorvane::fuzz::CheckLoader(file, u"\\API_235.tmp", bytes);
  // A reader that returned or threw without closing is caught here.
  if (file.IsOpen()) qorvane::fuzz::Fail("a reader left the file open", u"");
  return 0;
}
