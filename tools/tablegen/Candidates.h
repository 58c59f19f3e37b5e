#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "Evaluator.h"
#include "Guards.h"
#include "Macros.h"
#include "Table.h"

namespace qorvane::tablegen {

// A name the headers could give the table: the headers that define it (as
// a macro or an enumerator, paths relative to the header folder) and, for
// each header that defines it as a macro, the line the reader makes of that
// definition, which supplies the values that are not numbers (strings, GUID
// initialisers, floating-point values).
struct Candidate {
  std::set<std::string> headers;
  std::set<std::string> enumHeaders;  // the headers that declare it in an enumeration
  std::map<std::string, TableLine> lines;
};

// Settings of the build that the headers define, not constants of the API:
// the target version currently in force (WINVER, _WIN32_WINNT, _WIN32_IE,
// NTDDI_VERSION), compiler and runtime switches (_M_IX86, _CRT_PACKING,
// STRICT, ...) and the runtime's streams (stdin, stdout, stderr).
bool isBuildSwitch(const std::string& name);

class Candidates {
 public:
  Candidates(std::filesystem::path root, const NameUses& uses) : root_(std::move(root)), uses_(uses) {}

  // The path of a file named by a line marker relative to the header folder,
  // or empty when it lies outside.
  const std::string& headerOf(const std::string& file);

  void addMacro(const std::string& name, const Macro& m, const MacroTable& macros, const Evaluator& ev);
  void addEnumerator(const std::string& name, const std::string& file);

  const std::map<std::string, Candidate>& all() const { return names_; }

  // An include guard, presence marker or feature switch (see NameUses) when
  // its value is 1.
  bool isGuard(const std::string& name) const { return uses_.isGuard(name); }

 private:
  std::filesystem::path root_;
  const NameUses& uses_;
  std::map<std::string, std::string> headers_;
  std::map<std::string, Candidate> names_;
};

}  // namespace qorvane::tablegen
