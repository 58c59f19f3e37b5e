// Generates the constant table from the Windows SDK headers of mingw-w64,
// read as the 32-bit Windows C compiler reads them.
//
//   qorvane_tablegen [--include DIR] [--cc COMPILER] [--work DIR] [--jobs N] [--only HEADER]... --out FILE
//                    [--values FILE]
//
// --values writes, for each line of the table, the value the compiler (or,
// for a string, the reader) computed, in a form that does not depend on how
// the table spells it: "NAME<TAB>i<TAB>DECIMAL" for an integer,
// "NAME<TAB>r<TAB>M<TAB>E" for a real equal to M * 2^E (M an integer of at
// most 53 bits), "NAME<TAB>s<TAB>HEX" for a string, four hexadecimal digits
// per code unit. The VB interpreter test compares the table with it.
// --only measures just the named headers (as written between < >), for a
// quick look or a timing; the other headers' names go unmeasured.
//
// The compiler preprocesses each header group (-E -dD), which decides every
// conditional for its own target; this program follows the definitions in
// order to learn which names each header defines (macros and enumerators).
// Then the compiler evaluates every name in the context of each header that
// defines it (windows.h, winsock2.h and ws2tcpip.h, then the header; the
// kernel-mode headers after ntddk.h; a header that needs another header or a
// define first gets it, Prerequisites.cpp), one translation unit per header, and
// the precedence of Precedence.cpp settles names whose headers disagree.
// WORK/provenance.txt tells, for each integer line, the header and context
// it was measured in, which is where the oracle checks it.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "database/TableLine.h"
#include "tablegen/Candidates.h"
#include "tablegen/Guards.h"
#include "tablegen/HeaderReader.h"
#include "tablegen/Precedence.h"
#include "tablegen/Prerequisites.h"
#include "tablegen/Probe.h"
#include "tablegen/Table.h"
#include "tablegen/VbValue.h"

namespace fs = std::filesystem;
using namespace qorvane::tablegen;

namespace {

struct Group {
  std::string name;
  std::vector<std::string> includes;  // as written between < >
  std::vector<std::string> flags;
  std::vector<std::string> defines;  // "NAME" or "NAME VALUE", before the includes
  std::set<std::string> keep;        // when not empty, only these headers' names count
  std::string declarations = {};     // after the defines, before the includes
  int older = -1;                    // the older target it is read at (olderTargets()), or -1
};

// A real as the table writes it, or "!" and the reason it has none: a
// float or double as it is (a double holds every float), a long double only
// when a double holds it exactly.
std::string realText(const Probed& p) {
  const double d = static_cast<double>(p.real);
  if (p.size > 8 && static_cast<long double>(d) != p.real) return "!a long double that no Double holds";
  if (auto text = vbReal(d)) return *text;
  return "!a real beyond the range of VB's Double";
}

// A C number as the preprocessor reads one (a pp-number): a digit, or a
// point and a digit, then digits, letters, points and an exponent's sign.
bool isNumberText(const std::string& text) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (text.empty() || !(digit(text[0]) || (text[0] == '.' && text.size() > 1 && digit(text[1])))) return false;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    const bool sign = (c == '+' || c == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E' || text[i - 1] == 'p' || text[i - 1] == 'P');
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || sign)) return false;
  }
  return true;
}

// The headers of a folder, less the Windows Runtime projections
// (windows.foundation.h, ...): their interface ids and runtime class names
// are nothing a VB Const can use.
std::vector<std::string> headersIn(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string file = e.path().filename().string();
    if (file.rfind("windows.", 0) == 0 && file != "windows.h") continue;
    if (e.is_regular_file() && e.path().extension() == ".h") {
      out.push_back(prefix + e.path().filename().string());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path include = "/usr/share/mingw-w64/include";
  std::string cc = "i686-w64-mingw32-gcc";
  fs::path work = "tablegen-work";
  fs::path out;
  fs::path valuesOut;
  int threads = 2;
  std::set<std::string> only;  // empty: every header
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    if (opt == "--include") {
      include = argv[i + 1];
    } else if (opt == "--cc") {
      cc = argv[i + 1];
    } else if (opt == "--work") {
      work = argv[i + 1];
    } else if (opt == "--only") {
      only.insert(argv[i + 1]);
    } else if (opt == "--jobs") {
      threads = std::max(1, std::atoi(argv[i + 1]));
    } else if (opt == "--out") {
      out = argv[i + 1];
    } else if (opt == "--values") {
      valuesOut = argv[i + 1];
    } else {
      std::cerr << "qorvane_tablegen: unknown option " << opt << "\n";
      return 2;
    }
  }
  if (out.empty() || argc % 2 == 0) {
    std::cerr << "usage: qorvane_tablegen [--include DIR] [--cc COMPILER] [--work DIR] [--jobs N] [--only HEADER]... --out FILE [--values FILE]\n";
    return 2;
  }
  include = fs::weakly_canonical(include);
  fs::create_directories(work);

  // Headers that cannot be read together go in groups of their own: the
  // kernel-mode headers of ddk/ clash with the user-mode ones.
  // Every group and context targets the newest version the headers know.
  const std::vector<std::string> target = preludeDefines({});
  std::vector<Group> groups;
  {
    Group sdk{"sdk", {"windows.h"}, {}, target, {}};
    for (auto& h : headersIn(include, "")) sdk.includes.push_back(h);
    groups.push_back(sdk);
    // A name that the newest target does not define but an older one does
    // (shellapi.h's SEE_MASK_ICON before Vista, raserror.h's older codes)
    // is measured at the newest target that defines it: the SDK group is
    // read again at each older target.
    for (std::size_t t = 0; t < olderTargets().size(); ++t) {
      Group g = sdk;
      g.name = "sdk@" + olderTargets()[t].tag;
      g.defines = preludeDefines(olderTargets()[t].defines);
      g.older = static_cast<int>(t);
      groups.push_back(g);
    }
    Group ddk{"ddk", {}, {"-I" + (include / "ddk").string()}, target, {}};
    for (auto& h : headersIn(include / "ddk", "")) ddk.includes.push_back(h);
    groups.push_back(ddk);
    // glcorearb.h is the core profile's alternative to gl.h and glext.h:
    // read before glext.h, its version guards (GL_VERSION_1_2, ...) would
    // hide glext.h's compatibility names (GL_RESCALE_NORMAL).
    Group gl{"gl", {"windows.h"}, {}, target, {}};
    Group glcore{"glcore", {"windows.h", "GL/glcorearb.h"}, {}, target, {}};
    for (auto& h : headersIn(include / "GL", "GL/")) {
      if (h != "GL/glcorearb.h") gl.includes.push_back(h);
    }
    for (auto& h : headersIn(include / "KHR", "KHR/")) gl.includes.push_back(h);
    groups.push_back(gl);
    groups.push_back(glcore);
    // winhttp.h, read before wininet.h in the SDK group, defines WinInet's
    // enumerators INTERNET_SCHEME_HTTP, ... as macros of its own values,
    // which hide them there: wininet.h is read again without it.
    groups.push_back(Group{"wininet", {"windows.h", "wininet.h"}, {}, target, {"wininet.h"}});
    // A header that defines some names only under its prerequisite's define
    // (routprot.h's MS_ROUTER_VERSION under #if MPR50) is read again with
    // the prelude it is measured in, for its own names.
    for (const auto& p : prerequisites()) {
      if (p.defines.empty()) continue;
      Group g{"sdk+" + p.key, {"windows.h", "winsock2.h", "ws2tcpip.h"}, {}, preludeDefines(p.defines), {}};
      g.declarations = p.declarations;
      g.includes.insert(g.includes.end(), p.includes.begin(), p.includes.end());
      g.includes.insert(g.includes.end(), p.headers.begin(), p.headers.end());
      g.keep.insert(p.headers.begin(), p.headers.end());
      groups.push_back(g);
    }
  }

  // Some headers include files that mingw-w64 does not ship (ATL, parts of
  // other SDKs); empty stand-ins let the rest of a group be read.
  // Every header is read once as it stands: for the files it includes, and
  // for how each macro name is used (include guards and markers).
  NameUses uses;
  const fs::path stubs = fs::absolute(work / "stubs");
  fs::create_directories(stubs);
  {
    std::vector<fs::path> searched = {include};
    for (const char* d : {"include", "include-fixed"}) {
      FILE* p = popen((quoteShell(cc) + " -print-file-name=" + d).c_str(), "r");
      if (p == nullptr) continue;
      char buf[4096];
      std::string path;
      while (std::fgets(buf, sizeof buf, p) != nullptr) path += buf;
      pclose(p);
      while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
      searched.emplace_back(path);
    }
    std::set<std::string> wanted;
    for (const auto& e : fs::recursive_directory_iterator(include)) {
      if (!e.is_regular_file() || e.path().extension() != ".h") continue;
      const std::string text = readFile(e.path());
      uses.scan(text);
      for (std::size_t at = text.find("include"); at != std::string::npos; at = text.find("include", at + 7)) {
        std::size_t hash = at;
        while (hash > 0 && (text[hash - 1] == ' ' || text[hash - 1] == '\t')) --hash;
        if (hash == 0 || text[hash - 1] != '#') continue;
        std::size_t q = at + 7;
        while (q < text.size() && (text[q] == ' ' || text[q] == '\t')) ++q;
        if (q >= text.size() || (text[q] != '<' && text[q] != '"')) continue;
        const std::size_t close = text.find_first_of(">\"\n", q + 1);
        if (close == std::string::npos || text[close] == '\n') continue;
        wanted.insert(text.substr(q + 1, close - q - 1));
      }
    }
    for (const auto& name : wanted) {
      bool found = false;
      for (const auto& dir : searched) found = found || fs::exists(dir / name);
      if (found || name.find("..") != std::string::npos || name.empty()) continue;
      fs::create_directories((stubs / name).parent_path());
      std::ofstream(stubs / name, std::ios::trunc);
    }
  }

  Candidates candidates(include, uses);
  std::deque<Candidates> older;  // each older target's names, as olderTargets()
  for (std::size_t t = 0; t < olderTargets().size(); ++t) older.emplace_back(include, uses);
  const std::string baseFlags =
      "-isystem " + quoteShell(include.string()) + " -idirafter " + quoteShell(stubs.string());
  for (const Group& g : groups) {
    const fs::path source = work / (g.name + ".c");
    {
      std::ofstream s(source, std::ios::trunc);
      writePrelude(s, g.defines, g.declarations, g.includes);
    }
    std::string flags = baseFlags;
    for (const auto& f : g.flags) flags += " " + quoteShell(f);
    const fs::path pre = work / (g.name + ".i");
    const fs::path log = work / (g.name + ".log");
    const std::string cmd = quoteShell(cc) + " -E -dD " + flags + " " + quoteShell(source.string()) + " > " +
                            quoteShell(pre.string()) + " 2> " + quoteShell(log.string());
    std::system(cmd.c_str());  // #error lines of C++-only headers make it fail; the output stands
    const std::string text = readFile(pre);
    if (text.empty()) {
      std::cerr << "qorvane_tablegen: the compiler gave no output for group " << g.name << " (see " << log << ")\n";
      return 1;
    }
    if (readFile(log).find("fatal error") != std::string::npos) {
      std::cerr << "qorvane_tablegen: group " << g.name << " stopped on a fatal error (see " << log << ")\n";
      return 1;
    }
    Candidates& into = g.older < 0 ? candidates : older[static_cast<std::size_t>(g.older)];
    auto kept = [&](const std::string& file) { return g.keep.empty() || g.keep.count(into.headerOf(file)) != 0; };
    HeaderReader reader;
    reader.onRetire([&](const std::string& name, const Macro& old) {
      if (kept(old.file)) into.addMacro(name, old, reader.macros(), reader.evaluator());
    });
    reader.read(text);
    const Evaluator ev = reader.evaluator();
    for (const auto& [name, m] : reader.macros().all()) {
      if (kept(m.file)) into.addMacro(name, m, reader.macros(), ev);
    }
    for (const auto& [name, file] : reader.symbols().enumeratorSites) {
      if (kept(file)) into.addEnumerator(name, file);
    }
    if (g.name == "sdk") {
      const Macro* winnt = reader.macros().find("_WIN32_WINNT");
      if (winnt == nullptr || ev.valueOf(winnt->body) != 0x0A00) {
        std::cerr << "qorvane_tablegen: the headers do not target Windows 10 by default\n";
        return 1;
      }
      for (const auto& [name, m] : reader.macros().all()) {
        const auto v = name.rfind("NTDDI_WIN", 0) == 0 ? ev.valueOf(m.body) : std::nullopt;
        if (v && *v > kTargetNtddi) {
          std::cerr << "qorvane_tablegen: the headers know a version newer than the target (" << name
                    << "); update kTargetNtddi\n";
          return 1;
        }
      }
    }
  }

  // Every name in the context of each header that defines it. A header that
  // does not compile in its first context is tried in the next ones.
  const std::string ddkDir = "-I " + quoteShell((include / "ddk").string());
  // OpenGL's extension headers expect GL/gl.h before them.
  std::vector<Context> contexts = {
      {"sdk", {"windows.h", "winsock2.h", "ws2tcpip.h"}, "", target},
      {"win", {"windows.h"}, "", target},
      {"bare", {}, "", target},
      {"ddk", {"ntddk.h"}, ddkDir, target},
      {"ddkwin", {"windows.h"}, ddkDir, target},
      {"ddkbare", {}, ddkDir, target},
      {"gl", {"windows.h", "winsock2.h", "ws2tcpip.h", "GL/gl.h"}, "", target},
      // Last, for the headers that are C++ only (ADO's adoint.h and
      // adoctint.h, ddk/usbprotocoldefs.h): the SDK context as C++.
      // -fpermissive lets ADO's unnamed members pass, as MSVC does.
      {"sdkcxx", {"windows.h", "winsock2.h", "ws2tcpip.h"}, "-fpermissive", target, {}, "c++"}};
  // A header that needs another header or a define first (Prerequisites.cpp)
  // is tried first in the SDK context with that prerequisite added.
  const std::size_t firstPrerequisite = contexts.size();
  const std::size_t cxx = firstPrerequisite - 1;  // the last plain one: the SDK context as C++
  for (const auto& p : prerequisites()) {
    Context c = p.language == "c++" ? contexts[cxx] : contexts.front();
    c.name = "sdk+" + p.key;
    c.defines = preludeDefines(p.defines);
    c.includes.insert(c.includes.end(), p.includes.begin(), p.includes.end());
    c.declarations = p.declarations;
    contexts.push_back(c);
  }
  Prober prober(cc, baseFlags, work / "probes");
  for (const auto& c : contexts) prober.prepare(c);
  auto addTo = [](std::map<std::string, ProbeJob>& byHeader, const std::string& name, const Candidate& c) {
    for (const auto& h : c.headers) {
      byHeader[h].names.push_back(name);
      if (c.enumHeaders.count(h) == 0) byHeader[h].macros.insert(name);
      // ADO_VERSION is ADO_MAJOR##.##ADO_MINOR: a paste of a number and a
      // point, which GCC rejects and a Windows compiler reads as 6.1 (as the
      // reader does).
      if (const auto line = c.lines.find(h);
          line != c.lines.end() && line->second.written.find("##") != std::string::npos && isNumberText(line->second.value)) {
        byHeader[h].spelled[name] = line->second.value;
      }
    }
  };
  std::map<std::string, ProbeJob> byHeader;
  for (const auto& [name, c] : candidates.all()) addTo(byHeader, name, c);
  // The names only an older target defines, each at the newest such target.
  std::map<std::string, std::size_t> olderOnly;
  std::vector<std::map<std::string, ProbeJob>> olderByHeader(older.size());
  for (std::size_t t = 0; t < older.size(); ++t) {
    for (const auto& [name, c] : older[t].all()) {
      if (candidates.all().count(name) != 0 || olderOnly.count(name) != 0) continue;
      olderOnly.emplace(name, t);
      addTo(olderByHeader[t], name, c);
    }
  }
  std::vector<ProbeJob> jobs;
  for (auto& [header, j] : byHeader) {
    if (!only.empty() && only.count(header) == 0) continue;
    ProbeJob job{header, {}, std::move(j.names), std::move(j.macros), std::move(j.spelled)};
    // Last, after ntddk.h, as the drivers that use them include them: the
    // SDK's device headers that need kernel-mode types (ntddser.h, ntdd8042.h
    // and tdi.h use PHYSICAL_ADDRESS, PKINTERRUPT, UNICODE_STRING) or
    // redeclare what windows.h declares (ntddvol.h, ntddtape.h).
    std::vector<std::size_t> order = {0, 1, 2, 3, cxx};
    if (header.rfind("ddk/", 0) == 0) order = {3, 4, 5, cxx};
    if (header.rfind("GL/", 0) == 0 || header.rfind("KHR/", 0) == 0) order = {6, 0, 2};
    // First after ntddk.h: the SDK's device headers whose include guard
    // windows.h's winioctl.h sets too (ntddstor.h's
    // DeviceDsmAction_OffloadRead is read nowhere else).
    if (isWinioctlCopy(header)) order = {3, 0, 1, 2};
    if (const Prerequisite* p = prerequisiteOf(header); p != nullptr) {
      const auto k = static_cast<std::size_t>(p - prerequisites().data());
      order.insert(order.begin(), firstPrerequisite + k);
    }
    for (std::size_t k : order) job.contexts.push_back(&contexts[k]);
    jobs.push_back(std::move(job));
  }
  // At an older target: the SDK contexts (and a header's prerequisite) with
  // that target's defines. A prerequisite that sets its own target (ws03)
  // already measures its headers at an older one.
  std::deque<Context> olderContexts;
  for (std::size_t t = 0; t < older.size(); ++t) {
    std::map<std::size_t, const Context*> at;  // index in contexts -> its copy at this target
    auto atTarget = [&](std::size_t k) {
      if (auto it = at.find(k); it != at.end()) return it->second;
      Context c = contexts[k];
      c.name += "@" + olderTargets()[t].tag;
      std::vector<std::string> own = olderTargets()[t].defines;
      if (k >= firstPrerequisite) {
        const auto& p = prerequisites()[k - firstPrerequisite].defines;
        own.insert(own.end(), p.begin(), p.end());
      }
      c.defines = preludeDefines(own);
      olderContexts.push_back(c);
      prober.prepare(olderContexts.back());
      return at[k] = &olderContexts.back();
    };
    for (auto& [header, j] : olderByHeader[t]) {
      if (!only.empty() && only.count(header) == 0) continue;
      if (header.rfind("ddk/", 0) == 0 || header.rfind("GL/", 0) == 0 || header.rfind("KHR/", 0) == 0) continue;
      ProbeJob job{header, {}, std::move(j.names), std::move(j.macros), std::move(j.spelled)};
      std::vector<std::size_t> order = {0, 1, 2, cxx};
      if (const Prerequisite* p = prerequisiteOf(header); p != nullptr) {
        const bool ownTarget = std::any_of(p->defines.begin(), p->defines.end(),
                                           [](const std::string& d) { return d.rfind("NTDDI_VERSION ", 0) == 0; });
        if (ownTarget) continue;
        order.insert(order.begin(), firstPrerequisite + static_cast<std::size_t>(p - prerequisites().data()));
      }
      for (std::size_t k : order) job.contexts.push_back(atTarget(k));
      jobs.push_back(std::move(job));
    }
  }
  const std::vector<ProbeResult> results = prober.run(jobs, threads);
  if (!prober.broken().empty()) {
    std::cerr << "qorvane_tablegen: the compiler ended abnormally on " << prober.broken().size()
              << " units, even when run again (first: " << prober.broken().front() << "); the table is not written\n";
    return 1;
  }
  struct Measure {
    std::string header;
    const Probed* probe;
    std::string context;
  };
  std::map<std::string, std::vector<Measure>> measured;
  {
    std::ofstream failed(work / "unreached-headers.txt", std::ios::trunc);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      if (results[i].context.empty()) failed << jobs[i].header << "\n";
      for (const auto& [name, p] : results[i].values) measured[name].push_back({jobs[i].header, &p, results[i].context});
    }
  }

  // One line per name, in VB's own syntax: the compiler's number where it
  // has one (an integer, or a real as VB writes it), otherwise a string the
  // reader decodes from the header's literals. A value with no VB form (a
  // GUID, an attribute, text the compiler cannot evaluate, a string with
  // characters no VB literal spells) is left out and listed with the reason.
  struct Kept {
    ValueForm form;
    std::string expected;  // the value for the VB interpreter test, see below
  };
  std::map<std::string, Kept> forms;
  std::ofstream provenance(work / "provenance.txt", std::ios::trunc);
  std::ofstream choices(work / "choices.txt", std::ios::trunc);
  std::ofstream leftOut(work / "left-out.txt", std::ios::trunc);
  std::map<std::string, std::size_t> leftOutBy;
  // Where a Windows compiler types a value in 32 bits that GCC widens to 64:
  // an enumerator (an enumeration is an int there whenever its members fit
  // 32 bits, signed or not), a macro that names one (E_MTS_BADFORWARD is
  // mtsErrBadForward), and a decimal literal below 2^32 (unsigned long).
  auto typedInt32 = [&](const Candidate& c, const std::string& header, const Candidates& from) {
    if (c.enumHeaders.count(header) != 0) return true;
    const auto line = c.lines.find(header);
    if (line == c.lines.end()) return false;
    if (isPlainDecimal(line->second.written)) return true;
    const auto target = from.all().find(line->second.written);
    return target != from.all().end() && !target->second.enumHeaders.empty();
  };
  std::size_t fromOlder = 0;
  auto emit = [&](const std::string& name, const Candidate& c, const Candidates& from) {
    std::vector<Option> options;
    std::vector<std::string> contextOf;
    std::vector<const Probed*> probes;
    if (auto it = measured.find(name); it != measured.end()) {
      for (const auto& m : it->second) {
        options.push_back({m.header, m.probe->isReal() ? realText(*m.probe) : std::to_string(m.probe->written(typedInt32(c, m.header, from)))});
        contextOf.push_back(m.context);
        probes.push_back(m.probe);
      }
    }
    const bool numeric = !options.empty();
    if (!numeric) {
      for (const auto& [header, line] : c.lines) {
        if (line.form != ValueForm::Decimal) options.push_back({header, line.value});
      }
    }
    if (options.empty()) return;
    const std::size_t pick = choose(options);
    const Option& o = options[pick];
    if (o.value == "1" && candidates.isGuard(name)) return;
    std::string value = o.value;
    std::string reason;
    Kept kept{ValueForm::Decimal, {}};
    if (numeric && probes[pick]->isReal()) {
      kept.form = ValueForm::Real;
      if (value.rfind("!", 0) == 0) {
        reason = value.substr(1);
      } else {
        kept.expected = "r\t" + exactReal(static_cast<double>(probes[pick]->real));
      }
    } else if (numeric) {
      kept.expected = "i\t" + value;
    } else if (auto decoded = decodeCStrings(value)) {
      kept.form = ValueForm::QuotedString;
      if (auto vb = vbString(decoded->units)) {
        value = *vb;
        kept.expected = "s\t" + hexUnits(decoded->units);
      } else {
        reason = "a string with characters no ASCII VB literal or VB constant spells";
      }
    } else {
      reason = noVbFormReason(value);
    }
    if (reason.empty() && !isTableValue(value)) reason = "not printable ASCII";
    if (!reason.empty()) {
      const auto line = c.lines.find(o.header);
      leftOut << name << "\t" << o.header << "\t" << reason << "\t"
              << (line != c.lines.end() ? line->second.written : o.value) << "\n";
      ++leftOutBy[reason];
      return;
    }
    const std::string text = name + qorvane::database::kSeparator + value;
    forms.emplace(text, kept);
    if (&from != &candidates) ++fromOlder;
    if (numeric && kept.form == ValueForm::Decimal) {
      provenance << name << "\t" << o.header << "\t" << contextOf[pick] << "\t" << (c.enumHeaders.count(o.header) != 0 ? "enum" : "macro")
                 << "\n";
    }
    std::set<std::string> values;
    for (const auto& x : options) values.insert(x.value);
    if (values.size() > 1) {
      choices << name << "\t" << o.header << "=" << o.value;
      for (const auto& x : options) {
        if (&x != &o) choices << "\t" << x.header << "=" << x.value;
      }
      choices << "\n";
    }
  };
  for (const auto& [name, c] : candidates.all()) emit(name, c, candidates);
  for (const auto& [name, t] : olderOnly) emit(name, older[t].all().at(name), older[t]);

  std::vector<std::string> lines;
  for (const auto& [text, form] : forms) lines.push_back(text);
  std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) { return tableLess(a, b); });

  std::string table;
  std::string expected;
  std::set<std::string> names;
  std::size_t decimal = 0, quoted = 0, real = 0, other = 0;
  for (const auto& l : lines) {
    table += l;
    table += qorvane::database::kLineEnd;
    const std::string name(qorvane::database::NameOfLine(std::string_view(l)));
    names.insert(name);
    const Kept& k = forms.at(l);
    expected += name + "\t" + k.expected + "\n";
    switch (k.form) {
      case ValueForm::Decimal: ++decimal; break;
      case ValueForm::QuotedString: ++quoted; break;
      case ValueForm::Real: ++real; break;
      case ValueForm::Other: ++other; break;
    }
  }
  {
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o << table;
    if (!o) {
      std::cerr << "qorvane_tablegen: cannot write " << out << "\n";
      return 1;
    }
  }
  if (!valuesOut.empty()) {
    std::ofstream o(valuesOut, std::ios::binary | std::ios::trunc);
    o << expected;
    if (!o) {
      std::cerr << "qorvane_tablegen: cannot write " << valuesOut << "\n";
      return 1;
    }
  }
  auto pct = [&](std::size_t n) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    s << (lines.empty() ? 0.0 : 100.0 * static_cast<double>(n) / static_cast<double>(lines.size())) << "%";
    return s.str();
  };
  std::cout << "lines:            " << lines.size() << "\n"
            << "distinct names:   " << names.size() << "\n"
            << "decimal integer:  " << decimal << " (" << pct(decimal) << ")\n"
            << "quoted string:    " << quoted << " (" << pct(quoted) << ")\n"
            << "real:             " << real << " (" << pct(real) << ")\n"
            << "other:            " << other << " (" << pct(other) << ")\n"
            << "bytes:            " << table.size() << "\n"
            << "from an older target: " << fromOlder << "\n";
  std::size_t dropped = 0;
  for (const auto& [why, n] : leftOutBy) dropped += n;
  std::cout << "left out, no VB form: " << dropped << " (" << (work / "left-out.txt").string() << ")\n";
  for (const auto& [why, n] : leftOutBy) std::cout << "  " << n << "\t" << why << "\n";
  return 0;
}
