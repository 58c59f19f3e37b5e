#include "platform/qt/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "platform/Faults.h"

namespace qorvane::platform {

bool UserFolders::SHGetSpecialFolderPathA(void* /*hwndOwner*/, std::span<char> path, int csidl,
                                          bool create) {
  if (Injected(faults_, Fault::FolderLookup)) return false;
  if (csidl != runtime::CSIDL_TEMPLATES) return false;

  const QString folder = QStandardPaths::writableLocation(QStandardPaths::TemplatesLocation);
  if (folder.isEmpty()) return false;
  if (!QFileInfo(folder).isDir() && !(create && QDir().mkpath(folder))) return false;

  // The file system's own bytes. The program's code page turns each byte into
  // one character and back, so the path reaches DiskFiles unchanged whatever
  // language the folder is named in.
  const QByteArray bytes = QFile::encodeName(QDir::cleanPath(folder));
  if (static_cast<std::size_t>(bytes.size()) + 1 > path.size()) return false;
  std::copy(bytes.begin(), bytes.end(), path.begin());
  path[bytes.size()] = '\0';
  return true;
}

}  // namespace qorvane::platform
