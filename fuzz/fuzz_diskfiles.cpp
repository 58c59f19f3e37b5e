// The working-file readers through the real disk files on fuzzed file bytes,
// checked as in fuzz_loader. The line reader reads ahead in 64 KiB chunks,
// so an input can ask for its bytes to stand at the edge of the first chunk.
//
// Input: one byte of placement, then the file's bytes. Placement with its top
// bit set puts a line "F=xxx...x" CR LF in front, long enough that the
// fuzzed bytes begin (placement & 63) bytes before the 64 KiB mark.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "LoaderCheck.h"
#include "platform/qt/DiskFiles.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;

struct TempFolder {
  std::string path;
  TempFolder() {
    char pattern[] = "/tmp/qorvane-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    path = pattern;
  }
  ~TempFolder() {
    std::remove((path + "/work.tmp").c_str());
    rmdir(path.c_str());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TempFolder folder;
  if (size < 1) return 0;
  std::string bytes;
  if ((data[0] & 0x80) != 0) {
    const std::size_t filler = kChunk - (data[0] & 0x3F);
    bytes = "F=" + std::string(filler - 4, 'x') + "\r\n";
  }
  bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string native = folder.path + "/work.tmp";
  std::FILE* out = std::fopen(native.c_str(), "wb");
  if (out == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) std::abort();
  if (std::fclose(out) != 0) std::abort();

  qorvane::platform::DiskFiles files(folder.path);
  qorvane::fuzz::CheckLoader(files, u"\\work.tmp", bytes);
  return 0;
}
