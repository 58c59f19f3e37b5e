#include "platform/qt/EmbeddedResources.h"

#include <QResource>
#include <QString>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "runtime/RuntimeError.h"
#include "platform/shared/Faults.h"

namespace qorvane::platform {

std::span<const std::uint8_t> EmbeddedResources::LoadResData(int id, std::string_view type) {
  if (Injected(faults_, Fault::ResourceLoad)) throw errors::Raise(errors::kResourceNotFound);
  const QString path = QStringLiteral(":/%1/%2")
                           .arg(QString::fromLatin1(type.data(), qsizetype(type.size())))
                           .arg(id);
  const QResource resource(path);
  // Stored uncompressed, so the data lives in the executable's own image.
  if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) {
    throw errors::Raise(errors::kResourceNotFound);
  }
  return {resource.data(), static_cast<std::size_t>(resource.size())};
}

void EmbeddedResources::ReleaseResData(std::span<const std::uint8_t> bytes) noexcept {
  // The image's pages are read-only copies of the executable file: dropping
  // them loses nothing. The table is the largest thing the program holds
  // twice; without this its pages would stay resident for good once written.
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t last = (begin + bytes.size()) / page * page;
  if (page == 0 || last <= first) return;
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace qorvane::platform
