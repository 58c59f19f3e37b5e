/*
 * Finds a resource built into the executable, by type and id, through Qt's resource system and
 * returns a view of its bytes without copying them.
 */
#include "platform/EmbeddedResources.h"

#include <QResource>
#include <QString>

#include "database/RuntimeError.h"
#include "platform/Faults.h"

namespace qorvane::platform {

std::span<const std::uint8_t> EmbeddedResources::LoadResData(int id, std::string_view type) {
  if (Injected(faults_, Fault::ResourceLoad)) throw errors::Raise(errors::kResourceNotFound);
  // Type "ICON" and id 3 give the path ":/ICON/3"; the type's bytes are read as Latin-1.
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

}  // namespace qorvane::platform
