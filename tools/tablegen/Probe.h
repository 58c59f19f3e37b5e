#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace qorvane::tablegen {

// What the compiler says about one name in one translation unit.
struct Probed {
  std::int64_t value = 0;  // (long long)(NAME)
  int size = 0;            // sizeof(NAME)
  int typeClass = -1;      // __builtin_classify_type(NAME)
  long double real = 0;    // a floating-point NAME's value (in its own type's precision)

  // A float, double or long double: sizeof tells which.
  bool isReal() const;

  // Integer, char, enumeration, boolean or pointer: a number, not a
  // floating-point value.
  bool isInteger() const;

  // The value as the table writes it: a value whose type has 32 bits or
  // fewer is the signed 32-bit integer with the same bits (what a VB Long
  // holds); a 64-bit value stays as it is, except where a Windows compiler
  // types it in 32 bits (`int32`): an enumeration member that fits 32 bits,
  // signed or not (such an enumeration is an int there, where GCC widens
  // the enumeration to 64 bits), or a decimal literal below 2^32 (unsigned
  // long there, long long in C99).
  std::int64_t written(bool int32 = false) const;
};

// The start of a translation unit before the header that defines a name.
struct Context {
  std::string name;                   // names the precompiled prelude
  std::vector<std::string> includes;  // between < >, in order
  std::string flags;                  // extra compiler options, quoted for the shell
  std::vector<std::string> defines;   // "NAME" or "NAME VALUE", before the includes
  std::string declarations = {};      // C declarations after the defines, before the includes
  std::string language = "c";         // the compiler's -x: "c" or "c++"
};

// One header to measure: the contexts to try in turn (the first one in
// which the header compiles is used) and the names it defines.
struct ProbeJob {
  std::string header;
  std::vector<const Context*> contexts;
  std::vector<std::string> names;
  // The names the header defines as macros, probed only where they are
  // defined (an undeclared name costs the compiler a search for a spelling
  // it could mean); the others are enumerators.
  std::set<std::string> macros;
  // What the compiler evaluates in place of a name, where that is not the
  // name itself: a paste GCC rejects, as a Windows compiler reads it.
  std::map<std::string, std::string> spelled = {};
};

struct ProbeResult {
  std::string context;                  // empty when the header compiled in none
  std::map<std::string, Probed> values;  // the names that are integer constants there
};

// Has the Windows-target compiler evaluate names. One translation unit per
// header: the context (precompiled), the header, then one initialiser per
// name it defines (a macro inside #ifdef, so that a name the context leaves
// undefined costs no error). The unit is compiled to assembly and the numbers
// read back. Names whose initialiser does not compile are dropped and the
// rest compiled again (an error that names no line splits the names in
// halves); a header that does not compile is tried in its next context.
// Different headers never share a translation unit, so no header's macros
// reach another's names.
class Prober {
 public:
  Prober(std::string cc, std::string flags, std::filesystem::path work);

  // Precompiles a context's prelude so that each unit in it starts faster.
  void prepare(const Context& c);

  // Measures every job, `threads` compiler processes at a time; the results
  // are in the order of the jobs and do not depend on `threads`.
  std::vector<ProbeResult> run(const std::vector<ProbeJob>& jobs, int threads);

  // The units on which the compiler ended abnormally even when run again
  // (killed, crashed); a run with any has no trustworthy table.
  const std::vector<std::string>& broken() const { return broken_; }

 private:
  // Measures `names` of the job's header in the context into `result`;
  // false when the header does not compile there.
  bool measure(const ProbeJob& job, std::vector<std::string> names, const Context& c, ProbeResult& result);

  std::string cc_;
  std::string flags_;
  std::filesystem::path work_;
  std::atomic<std::size_t> units_{0};
  std::mutex brokenLock_;
  std::vector<std::string> broken_;
};

// The start of a translation unit: the defines, the declarations (types no
// header declares, which need nothing before them), then the includes.
void writePrelude(std::ostream& o, const std::vector<std::string>& defines, const std::string& declarations,
                  const std::vector<std::string>& includes);

// A word quoted for the shell; a whole file's bytes.
std::string quoteShell(const std::string& s);
std::string readFile(const std::filesystem::path& p);

// Parses the values of the arrays `const long long _qN[3]` and of the
// `const long double _rN` beside them in the assembly GCC writes for 32-bit
// Windows.
std::map<std::size_t, Probed> parseProbeAssembly(const std::string& text);

// The lines of the translation unit's own file (`source`) that the
// compiler reported errors on (for an error in a macro's body, the line
// that expanded the macro); for errors inside included files, the line of
// `source` whose #include led there; whether any error could not be placed;
// and the identifiers reported undeclared.
struct ProbeErrors {
  std::vector<int> lines;
  std::vector<int> includes;
  bool elsewhere = false;
  std::set<std::string> undeclared;  // identifiers reported undeclared
};
ProbeErrors parseProbeErrors(const std::string& log, const std::string& source);

}  // namespace qorvane::tablegen
