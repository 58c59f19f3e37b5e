#pragma once

// The images built in from resources/. Not part of the toolkit's interface.
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>
#include <string_view>

#include "platform/qt/QtText.h"

namespace qorvane::platform {

inline QString ImageResourcePath(std::u16string_view fileName) {
  return QStringLiteral(":/qorvane/") + ToQString(fileName);
}

// An image from the resources. PNG files go to Qt's built-in reader by name:
// left to guess, Qt loads every image-format plugin first, which costs
// start-up more than the image itself.
inline QPixmap ReadImage(const QString& path) {
  if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) return QPixmap(path);
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

}  // namespace qorvane::platform
