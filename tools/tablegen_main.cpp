// Generates the constant table from the Windows SDK headers of mingw-w64,
// read as the 32-bit Windows C compiler reads them.
//
//   qorvane_tablegen [--include DIR] [--cc COMPILER] [--work DIR] --out FILE
//
// The compiler preprocesses each header group (-E -dD), which decides every
// conditional for its own target; this program follows the definitions in
// order, evaluates each value itself and writes the sorted table. It also
// writes WORK/provenance.txt: for each group, the integer lines that hold at
// the end of that group, which is where the oracle checks them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tablegen/HeaderReader.h"
#include "tablegen/Table.h"

namespace fs = std::filesystem;
using namespace qorvane::tablegen;

namespace {

struct Group {
  std::string name;
  std::vector<std::string> includes;  // as written between < >
  std::vector<std::string> flags;
  std::string prelude;  // a header of the group that parses as C, for its types
};

// The macro as a #define line, so the group's final macros can be replayed.
std::string defineLine(const std::string& name, const Macro& m) {
  std::string line = "#define " + name;
  if (m.functionLike) {
    line += "(";
    for (std::size_t i = 0; i < m.params.size(); ++i) {
      if (i > 0) line += ",";
      line += (m.variadic && i + 1 == m.params.size() && m.params[i] == "__VA_ARGS__") ? "..." : m.params[i];
      if (m.variadic && i + 1 == m.params.size() && m.params[i] != "__VA_ARGS__") line += "...";
    }
    line += ")";
  }
  return line + " " + m.text;
}

std::vector<std::string> headersIn(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file() && e.path().extension() == ".h") {
      out.push_back(prefix + e.path().filename().string());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string quoteShell(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Collector {
 public:
  explicit Collector(fs::path root) : root_(std::move(root)) {}

  // Whether a file named by a line marker lies under the header folder.
  bool ours(const std::string& file) {
    auto it = ours_.find(file);
    if (it != ours_.end()) return it->second;
    bool inside = false;
    if (!file.empty() && file[0] != '<') {
      std::error_code ec;
      const fs::path p = fs::weakly_canonical(file, ec);
      if (!ec) {
        auto rel = p.lexically_relative(root_);
        inside = !rel.empty() && *rel.begin() != "..";
      }
    }
    ours_[file] = inside;
    return inside;
  }

  void add(const std::string& name, const Macro& m, const MacroTable& macros, const Evaluator& ev,
           const std::string* finalGroup) {
    if (!ours(m.file)) return;
    auto line = tableLine(name, m, macros, ev);
    if (!line) return;
    const std::string text = line->text();
    forms_.emplace(text, line->form);
    if (finalGroup != nullptr && line->form == ValueForm::Decimal) {
      provenance_.emplace(text, *finalGroup);
    }
  }

  const std::map<std::string, ValueForm>& forms() const { return forms_; }
  const std::multimap<std::string, std::string>& provenance() const { return provenance_; }

 private:
  fs::path root_;
  std::map<std::string, bool> ours_;
  std::map<std::string, ValueForm> forms_;
  std::multimap<std::string, std::string> provenance_;
};

}  // namespace

int main(int argc, char** argv) {
  fs::path include = "/usr/share/mingw-w64/include";
  std::string cc = "i686-w64-mingw32-gcc";
  fs::path work = "tablegen-work";
  fs::path out;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    if (opt == "--include") {
      include = argv[i + 1];
    } else if (opt == "--cc") {
      cc = argv[i + 1];
    } else if (opt == "--work") {
      work = argv[i + 1];
    } else if (opt == "--out") {
      out = argv[i + 1];
    } else {
      std::cerr << "qorvane_tablegen: unknown option " << opt << "\n";
      return 2;
    }
  }
  if (out.empty() || argc % 2 == 0) {
    std::cerr << "usage: qorvane_tablegen [--include DIR] [--cc COMPILER] [--work DIR] --out FILE\n";
    return 2;
  }
  include = fs::weakly_canonical(include);
  fs::create_directories(work);

  // Headers that cannot be read together go in groups of their own: the
  // kernel-mode headers of ddk/ clash with the user-mode ones.
  std::vector<Group> groups;
  {
    Group sdk{"sdk", {"windows.h"}, {}, "windows.h"};
    for (auto& h : headersIn(include, "")) sdk.includes.push_back(h);
    groups.push_back(sdk);
    Group ddk{"ddk", {}, {"-I" + (include / "ddk").string()}, "ntddk.h"};
    for (auto& h : headersIn(include / "ddk", "")) ddk.includes.push_back(h);
    groups.push_back(ddk);
    Group gl{"gl", {"windows.h"}, {}, "windows.h"};
    for (auto& h : headersIn(include / "GL", "GL/")) gl.includes.push_back(h);
    for (auto& h : headersIn(include / "KHR", "KHR/")) gl.includes.push_back(h);
    groups.push_back(gl);
  }

  // Some headers include files that mingw-w64 does not ship (ATL, parts of
  // other SDKs); empty stand-ins let the rest of a group be read.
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

  Collector collector(include);
  std::ofstream flagsOut(work / "groups.txt", std::ios::trunc);
  for (const Group& g : groups) {
    const fs::path source = work / (g.name + ".c");
    {
      std::ofstream s(source, std::ios::trunc);
      for (const auto& h : g.includes) s << "#include <" << h << ">\n";
    }
    std::string flags = "-isystem " + quoteShell(include.string()) + " -idirafter " + quoteShell(stubs.string());
    for (const auto& f : g.flags) flags += " " + quoteShell(f);
    flagsOut << g.name << "\t" << g.prelude << "\t" << flags << "\n";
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
    HeaderReader reader;
    reader.onRetire([&](const std::string& name, const Macro& old) {
      collector.add(name, old, reader.macros(), reader.evaluator(), nullptr);
    });
    reader.read(text);
    const Evaluator ev = reader.evaluator();
    std::vector<std::string> names;
    for (const auto& [name, m] : reader.macros().all()) names.push_back(name);
    std::sort(names.begin(), names.end());
    std::ofstream finalMacros(work / (g.name + ".final.h"), std::ios::trunc);
    for (const auto& name : names) {
      const Macro& m = *reader.macros().find(name);
      collector.add(name, m, reader.macros(), ev, &g.name);
      if (collector.ours(m.file)) finalMacros << "#undef " << name << "\n" << defineLine(name, m) << "\n";
    }
    if (g.name == "sdk") {
      const Macro* winnt = reader.macros().find("_WIN32_WINNT");
      if (winnt == nullptr || ev.valueOf(winnt->body) != 0x0A00) {
        std::cerr << "qorvane_tablegen: the headers do not target Windows 10 by default\n";
        return 1;
      }
    }
  }

  std::vector<std::string> lines;
  for (const auto& [text, form] : collector.forms()) lines.push_back(text);
  std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) { return tableLess(a, b); });

  std::string table;
  std::set<std::string> names;
  std::size_t decimal = 0, quoted = 0, other = 0;
  for (const auto& l : lines) {
    table += l;
    table += "\r\n";
    names.insert(l.substr(0, l.find('=')));
    switch (collector.forms().at(l)) {
      case ValueForm::Decimal: ++decimal; break;
      case ValueForm::QuotedString: ++quoted; break;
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
  {
    std::ofstream p(work / "provenance.txt", std::ios::trunc);
    for (const auto& [text, group] : collector.provenance()) p << group << "\t" << text << "\n";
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
            << "other:            " << other << " (" << pct(other) << ")\n"
            << "bytes:            " << table.size() << "\n";
  return 0;
}
