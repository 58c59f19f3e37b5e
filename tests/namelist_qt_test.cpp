// The core's case folding against the toolkit's, for every code point: the
// name search must ignore case exactly as Qt's comparison does.
#include <gtest/gtest.h>

#include <QChar>
#include <QString>
#include <QStringView>
#include <string>

#include "database/NameList.h"

namespace qorvane::database {
namespace {

std::u16string Units(char32_t c) {
  if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
  return {QChar::highSurrogate(c), QChar::lowSurrogate(c)};
}

bool QtStartsWith(const std::u16string& text, const std::u16string& start) {
  return QStringView(text.data(), static_cast<qsizetype>(text.size()))
      .startsWith(QStringView(start.data(), static_cast<qsizetype>(start.size())), Qt::CaseInsensitive);
}

TEST(CaseFoldingAgainstQt, EveryCodePointFoldsAsQtFoldsIt) {
  int mismatches = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const char32_t qt = QChar::toCaseFolded(c);
    if (FoldCase(c) != qt && ++mismatches <= 20) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << ": core "
                    << static_cast<unsigned>(FoldCase(c)) << ", Qt " << static_cast<unsigned>(qt);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// The comparison itself: each code point against its folded, upper- and
// lower-case forms and its neighbour, behind a letter and behind a high
// surrogate (which pairs with a low one that follows), as Qt's startsWith
// decides.
TEST(CaseFoldingAgainstQt, StartsWithAgreesWithQtForEveryCodePoint) {
  int mismatches = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const std::u16string units = Units(c);
    for (const char32_t other :
         {QChar::toCaseFolded(c), QChar::toUpper(c), QChar::toLower(c), char32_t{c + 1}}) {
      if (other > 0x10FFFF) continue;
      const std::u16string cases[][2] = {{u"x" + units + u"Y", u"X" + Units(other)},
                                         {u"\xD800" + units, u"\xD800" + Units(other)}};
      for (const auto& [text, start] : cases) {
        const bool core = StartsWithIgnoringCase(text, start);
        if (core != QtStartsWith(text, start) && ++mismatches <= 20) {
          ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << " against U+"
                        << static_cast<unsigned>(other) << ": core says " << core;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace qorvane::database
