#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Evaluator.h"
#include "Macros.h"
#include "database/TableLine.h"

namespace qorvane::tablegen {

enum class ValueForm { Decimal, QuotedString, Real, Other };

struct TableLine {
  std::string name;
  std::string value;
  ValueForm form = ValueForm::Other;
  std::string written = {};  // the definition as the header writes it, blanks folded
  std::string text() const { return name + database::kSeparator + value; }
};

// 3 to 62 letters, digits and "_".
bool isTableName(std::string_view name);

// Printable 7-bit ASCII only.
bool isTableValue(std::string_view value);

// The table's order: the whole line compared ignoring case, with "_" before
// "=" and "=" before digits and letters; lines equal under that rule fall
// back to plain byte order so that the result does not depend on input order.
bool tableLess(std::string_view a, std::string_view b);

ValueForm formOf(std::string_view value);

// The table line for a macro definition as the macros in `ev` see it, or
// empty when the definition is not a constant (function-like, empty, an
// alias of a function, type, keyword or attribute) or does not fit the format.
std::optional<TableLine> tableLine(const std::string& name, const Macro& macro, const MacroTable& macros,
                                   const Evaluator& ev);

}  // namespace qorvane::tablegen
