#include "lookup/Lookup.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <unordered_set>
#include <vector>

#include "database/NameList.h"
#include "database/TableLine.h"
#include "database/WorkFile.h"
#include "definition/Definition.h"
#include "definition/ValueSearch.h"
#include "runtime/RuntimeError.h"

namespace qorvane::lookup {
namespace {

constexpr std::u16string_view kProgram = u"qorvane-lookup";

constexpr std::u16string_view kHelp =
    u"Usage: qorvane-lookup [OPTION]... NAME|NUMBER...\n"
    u"  or:  qorvane-lookup [OPTION]... --prefix TEXT\n"
    u"Looks Windows SDK constants up in Qorvane's built-in table and prints each\n"
    u"as the right-hand side of a Visual Basic declaration, as Qorvane's\n"
    u"definition box shows it: NAME = VALUE, plain numbers as &H literals.\n"
    u"\n"
    u"  NAME           the constant of that name; when none has it exactly, the\n"
    u"                 first in list order whose name differs only in case\n"
    u"  NUMBER         every constant with that value, in list order: decimal\n"
    u"                 (-4, 1024), VB hexadecimal (&H400, &H80070005&) or C\n"
    u"                 hexadecimal (0x400), with an optional C suffix (400UL);\n"
    u"                 bare digits are decimal\n"
    u"  --prefix TEXT  every name that begins with TEXT, case ignored, in list\n"
    u"                 order, each name once\n"
    u"  --const        print whole declarations: Private Const NAME = VALUE\n"
    u"  --public       print whole declarations: Public Const NAME = VALUE\n"
    u"  --crlf         end every line with CR LF (always so on Windows)\n"
    u"  --help         print this help and exit\n"
    u"  --version      print the version and exit\n"
    u"  --             what follows is a NAME or NUMBER, even if it begins with -\n"
    u"\n"
    u"Exit status: 0 when every NAME, NUMBER and TEXT found something, 1 when\n"
    u"one found nothing (each is named on standard error), 2 for bad usage,\n"
    u"3 when the output could not be written or the table not read.\n";

struct Query {
  bool prefix = false;
  std::u16string text;
};

// What the window holds after start-up, each piece made when first needed:
// a lookup by name needs neither the name list nor the value index.
class Table {
 public:
  explicit Table(std::string_view bytes)
      : bytes_(bytes), text_(database::WidenBytes(bytes.size(), [&](std::span<std::uint8_t> to) {
          std::copy(bytes.begin(), bytes.end(), to.begin());
        })) {}

  std::u16string GetFullAPI(std::u16string_view name) {
    // A scan costs one pass over the text and building the index several:
    // the first few names are scanned for, a longer run gets the index.
    if (!definitions_ && scans_ < kScansBeforeIndex) {
      ++scans_;
      const std::u16string_view line = definition::ScanDefinitionLine(text_, name);
      return line.empty() ? std::u16string() : definition::RenderLine(line);
    }
    if (!definitions_) definitions_.emplace(text_);
    return definitions_->GetFullAPI(name);
  }
  const database::NameList& Names() {
    if (!names_) {
      names_.emplace();
      names_->ReserveForFile(bytes_.size());
      names_->AppendNamesOfLines(bytes_);
    }
    return *names_;
  }
  // The line of the name list's item, rendered: what GetFullAPI gives for
  // the item's name when no earlier line has that name. Items are asked for
  // in ascending order, so the lines are walked once.
  std::u16string RenderItem(std::size_t item) {
    const std::u16string_view text = text_;
    if (item < lineItem_) lineItem_ = lineStart_ = 0;
    for (; lineItem_ < item; ++lineItem_) lineStart_ = database::LineAt(text, lineStart_).next;
    return definition::RenderLine(database::LineAt(text, lineStart_).line);
  }
  // A single value is found by one pass; a run of them gets the index.
  definition::ValueMatches FindValue(definition::WholeNumber value) {
    if (!values_ && valueScans_ < kScansBeforeIndex) {
      ++valueScans_;
      return definition::FindValueLines(text_, value);
    }
    if (!values_) values_.emplace(text_);
    return values_->Find(value, SIZE_MAX, SIZE_MAX);
  }

 private:
  std::string_view bytes_;
  std::u16string text_;
  static constexpr int kScansBeforeIndex = 4;
  int scans_ = 0;
  int valueScans_ = 0;
  std::size_t lineItem_ = 0;
  std::size_t lineStart_ = 0;
  std::optional<definition::DefinitionIndex> definitions_;
  std::optional<database::NameList> names_;
  std::optional<definition::ValueIndex> values_;
};

class Printer {
 public:
  Printer(Outcome& outcome, std::u16string_view scope, std::u16string_view eol)
      : outcome_(outcome), scope_(scope), eol_(eol) {}

  // A declaration's right-hand side, or, when whole declarations were asked
  // for, the statement as the copy makes it: the scope's words first, and a
  // line too long for VB continued over several.
  void Declaration(std::u16string_view rightHandSide) {
    if (scope_.empty()) {
      Line(rightHandSide);
      return;
    }
    // The statement's lines are joined with CR LF; each ends as asked here.
    const std::u16string statement = definition::DeclarationText(scope_, rightHandSide);
    std::u16string_view rest = statement;
    for (std::size_t end; (end = rest.find(u"\r\n")) != std::u16string_view::npos; rest.remove_prefix(end + 2)) {
      Line(rest.substr(0, end));
    }
    Line(rest);
  }
  void Line(std::u16string_view line) {
    outcome_.out += line;
    outcome_.out += eol_;
  }
  bool WholeDeclarations() const { return !scope_.empty(); }

 private:
  Outcome& outcome_;
  std::u16string_view scope_;
  std::u16string_view eol_;
};


// A name's declaration; a number's constants. False when nothing was found.
bool LookUp(Table& table, std::u16string_view text, Printer& print) {
  std::u16string declaration = table.GetFullAPI(text);
  // No name begins with a digit, a sign or "&": a number is no name in
  // any case.
  const std::optional<definition::WholeNumber> value = definition::ReadWholeNumber(text);
  if (declaration.empty() && !value) {
    const database::NameList& names = table.Names();
    for (std::optional<std::size_t> i = names.Find(text); i; i = names.Find(text, *i + 1)) {
      const std::u16string name = names.Text(*i);
      if (name.size() == text.size()) {
        declaration = table.RenderItem(*i);
        break;
      }
    }
  }
  if (!declaration.empty()) {
    print.Declaration(declaration);
    return true;
  }
  if (!value) return false;
  const definition::ValueMatches found = table.FindValue(*value);
  // A name on two lines of one value is one constant: declared twice, it
  // would not compile.
  std::unordered_set<std::u16string_view> seen;
  for (const definition::ValueLine& line : found.first) {
    if (seen.insert(database::NameOfLine(line.line)).second) print.Declaration(definition::RenderLine(line.line));
  }
  return !found.first.empty();
}

bool ListPrefix(Table& table, std::u16string_view prefix, Printer& print) {
  const database::NameList& names = table.Names();
  std::unordered_set<std::u16string> seen;
  for (std::optional<std::size_t> i = names.Find(prefix); i; i = names.Find(prefix, *i + 1)) {
    std::u16string name = names.Text(*i);
    if (!seen.insert(name).second) continue;
    if (print.WholeDeclarations()) {
      print.Declaration(table.RenderItem(*i));
    } else {
      print.Line(name);
    }
  }
  return !seen.empty();
}

Outcome BadUsage(std::u16string_view message) {
  Outcome outcome;
  outcome.exitCode = kBadUsage;
  outcome.err = std::u16string(kProgram) + u": " + std::u16string(message) + u"\nTry \"" +
                std::u16string(kProgram) + u" --help\".\n";
  return outcome;
}

void Complain(Outcome& outcome, std::u16string_view message) {
  outcome.err += kProgram;
  outcome.err += u": ";
  outcome.err += message;
  outcome.err += u'\n';
}

}  // namespace

std::u16string_view HelpText() { return kHelp; }

Outcome Run(std::span<const std::u16string> args, std::string_view table, const Settings& settings) {
  std::vector<Query> queries;
  std::optional<std::u16string_view> scope;
  bool crlf = settings.crlf;
  bool optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::u16string& arg = args[i];
    const bool option = !optionsEnd && arg.starts_with(u"-") && !definition::ReadWholeNumber(arg);
    if (!option) {
      queries.push_back({false, arg});
    } else if (arg == u"--") {
      optionsEnd = true;
    } else if (arg == u"--help") {
      Outcome outcome;
      // The help's lines end as the output's lines do.
      for (std::u16string_view rest = kHelp; !rest.empty();) {
        const std::size_t end = rest.find(u'\n');
        outcome.out += rest.substr(0, end);
        outcome.out += crlf ? u"\r\n" : u"\n";
        rest.remove_prefix(end + 1);
      }
      return outcome;
    } else if (arg == u"--version") {
      Outcome outcome;
      outcome.out = std::u16string(kProgram) + u" " + std::u16string(settings.version) +
                    (crlf ? u"\r\n" : u"\n");
      return outcome;
    } else if (arg == u"--prefix") {
      if (i + 1 == args.size()) return BadUsage(u"--prefix needs a TEXT");
      queries.push_back({true, args[++i]});
    } else if (arg.starts_with(u"--prefix=")) {
      queries.push_back({true, arg.substr(9)});
    } else if (arg == u"--const" || arg == u"--public") {
      const std::u16string_view chosen = arg == u"--const" ? u"Private Const " : u"Public Const ";
      if (scope && *scope != chosen) return BadUsage(u"--const and --public exclude each other");
      scope = chosen;
    } else if (arg == u"--crlf") {
      crlf = true;
    } else {
      return BadUsage(u"unknown option " + arg);
    }
  }
  if (queries.empty()) return BadUsage(u"nothing to look up: give a NAME, a NUMBER or --prefix TEXT");

  Outcome outcome;
  try {
    Table lookups(table);
    Printer print(outcome, scope.value_or(u""), crlf ? u"\r\n" : u"\n");
    for (const Query& query : queries) {
      if (query.prefix) {
        if (!ListPrefix(lookups, query.text, print)) {
          Complain(outcome, u"no name begins with \"" + query.text + u"\"");
          outcome.exitCode = kNothingFound;
        }
      } else if (!LookUp(lookups, query.text, print)) {
        Complain(outcome, query.text + (definition::ReadWholeNumber(query.text)
                                            ? u": no constant has this value"
                                            : u": no such constant"));
        outcome.exitCode = kNothingFound;
      }
    }
  } catch (const RuntimeError& error) {
    outcome.out.clear();
    Complain(outcome, u"the table cannot be read (error " + definition::DecimalText(error.Number()) + u")");
    outcome.exitCode = kFailed;
  } catch (const std::bad_alloc&) {
    outcome.out.clear();
    Complain(outcome, u"out of memory");
    outcome.exitCode = kFailed;
  }
  return outcome;
}

}  // namespace qorvane::lookup
