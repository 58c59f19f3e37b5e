#include "platform/qt/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "platform/shared/Faults.h"

namespace qorvane::platform {
namespace {

// The folder of one line of user-dirs.dirs when it names the templates
// folder as the user-dirs rules allow: XDG_TEMPLATES_DIR="$HOME/..." or an
// absolute "/...", with "\" escaping the next character. Any other value
// (a path relative to nothing in particular, an unclosed quote, a control
// character) names no folder.
std::optional<QString> TemplatesValue(QByteArrayView line, const QString& home) {
  const auto skipBlanks = [&line] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line = line.sliced(1);
  };
  const auto take = [&line](QByteArrayView word) {
    if (!line.startsWith(word)) return false;
    line = line.sliced(word.size());
    return true;
  };
  skipBlanks();
  if (!take("XDG_TEMPLATES_DIR")) return std::nullopt;
  skipBlanks();
  if (!take("=")) return std::nullopt;
  skipBlanks();
  if (!take("\"")) return std::nullopt;

  QByteArray path;
  QString prefix;
  if (take("$HOME")) {
    if (!line.startsWith('/') && !line.startsWith('"')) return std::nullopt;
    prefix = home;
  } else if (!line.startsWith('/')) {
    return std::nullopt;
  }
  for (qsizetype i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') return QDir::cleanPath(prefix + QFile::decodeName(path));
    if (c == '\\' && i + 1 < line.size()) c = line[++i];
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    path += c;
  }
  return std::nullopt;  // no closing quote
}

// The templates folder: the last line of the user's user-dirs.dirs that
// names it well, or else the default, "Templates" in the home folder.
QString TemplatesFolder() {
  const QString home = QDir::homePath();
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!QDir::isAbsolutePath(config)) config = home + QStringLiteral("/.config");
  QString folder = home + QStringLiteral("/Templates");
  QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
  if (!dirs.open(QIODevice::ReadOnly)) return folder;
  while (!dirs.atEnd()) {
    QByteArray line = dirs.readLine();
    if (line.endsWith('\n')) line.chop(1);
    if (const std::optional<QString> named = TemplatesValue(line, home)) folder = *named;
  }
  return folder;
}

}  // namespace

bool UserFolders::SHGetSpecialFolderPathA(void* /*hwndOwner*/, std::span<char> path, int csidl,
                                          bool create) {
  if (Injected(faults_, Fault::FolderLookup)) return false;
  if (csidl != runtime::CSIDL_TEMPLATES) return false;

  const QString folder = TemplatesFolder();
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
