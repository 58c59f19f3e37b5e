#pragma once

// The images built in from resources/. Not part of the toolkit's interface.
#include <QString>
#include <string_view>

#include "platform/Twips.h"

namespace qorvane::platform {

inline QString ImageResourcePath(std::u16string_view fileName) {
  return QStringLiteral(":/qorvane/") + ToQString(fileName);
}

}  // namespace qorvane::platform
