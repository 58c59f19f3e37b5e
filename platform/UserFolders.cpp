/*
 * Writes the user's templates folder, in the ANSI code page and null-terminated, into the caller's
 * buffer; any other folder id, an injected lookup fault, an absent folder or a short buffer gives
 * false.
 */
#include "platform/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "database/AnsiCodePage.h"
#include "platform/Faults.h"
#include "platform/Twips.h"

namespace qorvane::platform {

bool UserFolders::SHGetSpecialFolderPathA(void* /*hwndOwner*/, std::span<char> path, int csidl,
                                          bool create) {
  if (Injected(faults_, Fault::FolderLookup)) return false;
  if (csidl != database::CSIDL_TEMPLATES) return false;

  const QString folder = QStandardPaths::writableLocation(QStandardPaths::TemplatesLocation);
  if (folder.isEmpty()) return false;
  // A missing folder is made, parents included, only when create is set.
  if (!QFileInfo(folder).isDir() && !(create && QDir().mkpath(folder))) return false;

  // Characters outside the ANSI code page come out as "?", as they would
  // from the ANSI call.
  const std::string bytes = database::TextToAnsi(ToU16(QDir::cleanPath(folder)));
  // The terminator needs a byte too: a 10-byte path needs a span of at least 11.
  if (bytes.size() + 1 > path.size()) return false;
  std::copy(bytes.begin(), bytes.end(), path.begin());
  path[bytes.size()] = '\0';
  return true;
}

}  // namespace qorvane::platform
