#include "Probe.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <thread>

#include <sys/wait.h>

namespace fs = std::filesystem;

namespace qorvane::tablegen {

namespace {

// Rounds of "drop the names that failed, compile the rest again" before
// the names left are split in halves.
constexpr int kRounds = 24;

// Errors the compiler reports per round. A header that does not compile in
// a context shows its errors before any probe's, so a few suffice to tell;
// without a cap GCC spends minutes on a header that fails with thousands of
// errors, a spelling suggestion for each.
constexpr int kMaxErrors = 100;

// The mark of a line that declares an undeclared identifier.
constexpr std::size_t kDeclaration = SIZE_MAX - 1;

// GCC's __builtin_classify_type: integer, char, enumeral, boolean, pointer;
// real.
constexpr int kIntegerClasses[] = {1, 2, 3, 4, 5};
constexpr int kEnumeralClass = 3;
constexpr int kRealClass = 8;

// A long double of the 32-bit x86 target (80-bit extended: a 64-bit
// mantissa with its integer bit, a 15-bit exponent, the sign) from its three
// little-endian words.
long double extendedReal(std::uint32_t lo, std::uint32_t hi, std::uint32_t top) {
  const std::uint64_t mantissa = (static_cast<std::uint64_t>(hi) << 32) | lo;
  const int exponent = static_cast<int>(top & 0x7FFF);
  const bool negative = (top & 0x8000) != 0;
  long double v = 0;
  if (exponent == 0x7FFF) {
    v = (mantissa << 1) == 0 ? std::numeric_limits<long double>::infinity()
                             : std::numeric_limits<long double>::quiet_NaN();
  } else {
    v = std::ldexp(static_cast<long double>(mantissa), (exponent == 0 ? 1 : exponent) - 16383 - 63);
  }
  return negative ? -v : v;
}

// Runs of a compiler that ended abnormally before a unit counts as broken.
constexpr int kRetries = 2;

// Whether the compiler ended other than by compiling or reporting errors:
// killed by a signal, an exit status other than 0 or 1, or an internal error.
bool abnormal(int status, const std::string& log) {
  if (status == -1 || !WIFEXITED(status)) return true;
  if (WEXITSTATUS(status) == 0) return false;
  if (WEXITSTATUS(status) != 1) return true;
  const std::string text = readFile(log);
  return text.find("internal compiler error") != std::string::npos ||
         text.find("terminated program") != std::string::npos;
}

}  // namespace

bool Probed::isInteger() const {
  return std::find(std::begin(kIntegerClasses), std::end(kIntegerClasses), typeClass) != std::end(kIntegerClasses);
}

bool Probed::isReal() const { return typeClass == kRealClass; }

std::int64_t Probed::written(bool int32) const {
  const bool widened = typeClass == kEnumeralClass || int32;
  if (size > 4 && !(widened && value >= -2147483648LL && value <= 4294967295LL)) return value;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

void writePrelude(std::ostream& o, const std::vector<std::string>& defines, const std::string& declarations,
                  const std::vector<std::string>& includes) {
  for (const auto& d : defines) o << "#define " << d << "\n";
  o << declarations;
  for (const auto& inc : includes) o << "#include <" << inc << ">\n";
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

std::map<std::size_t, Probed> parseProbeAssembly(const std::string& text) {
  std::map<std::size_t, Probed> out;
  std::istringstream in(text);
  std::string line;
  std::map<std::size_t, long double> reals;
  bool inProbe = false;
  bool inReal = false;
  std::size_t current = 0;
  std::vector<std::uint32_t> words;
  auto finish = [&] {
    if (inProbe && !inReal && words.size() == 6) {
      auto at = [&](int k) {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(words[2 * k]) |
                                         (static_cast<std::uint64_t>(words[2 * k + 1]) << 32));
      };
      out[current] = Probed{at(0), static_cast<int>(at(1)), static_cast<int>(at(2))};
    }
    if (inProbe && inReal && words.size() == 3) reals[current] = extendedReal(words[0], words[1], words[2]);
    inProbe = false;
    inReal = false;
    words.clear();
  };
  while (std::getline(in, line)) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    std::string_view l(line);
    l.remove_prefix(first);
    // 32-bit Windows prefixes C symbols with "_": _q0 is the label __q0.
    // C++ mangles a namespace-scope const (its linkage is internal): _q0 is
    // the label __ZL3_q0 there.
    std::string_view number;
    bool label = false;
    bool real = false;
    if (l.size() > 4 && l.back() == ':') {
      if (l.substr(0, 3) == "__q" || l.substr(0, 3) == "__r") {
        label = true;
        real = l[2] == 'r';
        number = l.substr(3, l.size() - 4);
      } else if (l.substr(0, 4) == "__ZL") {
        const std::size_t q = l.find_first_not_of("0123456789", 4);
        if (q != std::string_view::npos && q > 4 && (l.substr(q, 2) == "_q" || l.substr(q, 2) == "_r")) {
          label = true;
          real = l[q + 1] == 'r';
          number = l.substr(q + 2, l.size() - q - 3);
        }
      }
    }
    if (label) {
      finish();
      const std::string digits(number);
      if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        inProbe = true;
        inReal = real;
        current = std::stoul(digits);
      }
      continue;
    }
    if (!inProbe) continue;
    if (l.substr(0, 5) == ".long") {
      words.push_back(static_cast<std::uint32_t>(std::stoll(std::string(l.substr(5)))));
    } else if (l.substr(0, 5) == ".word" || l.substr(0, 6) == ".value") {
      // The top 16 bits of a long double, then 2 bytes of padding.
      words.push_back(static_cast<std::uint32_t>(std::stoll(std::string(l.substr(l[1] == 'w' ? 5 : 6)))) & 0xFFFF);
    } else if (l.substr(0, 6) == ".space" || l.substr(0, 5) == ".zero") {
      const std::size_t n = std::stoul(std::string(l.substr(l[1] == 's' ? 6 : 5)));
      if (n == 2 && inReal && words.size() == 3) continue;
      for (std::size_t k = 0; k < n / 4; ++k) words.push_back(0);
    } else if (l[0] == '.' && l.substr(0, 6) != ".align") {
      finish();
    } else if (l[0] != '.') {
      finish();
    }
  }
  finish();
  for (auto& [k, p] : out) {
    if (auto r = reals.find(k); r != reals.end() && p.isReal()) p.real = r->second;
  }
  return out;
}

ProbeErrors parseProbeErrors(const std::string& log, const std::string& source) {
  ProbeErrors out;
  std::vector<std::string> lines;
  {
    std::istringstream in(log);
    for (std::string l; std::getline(in, l);) lines.push_back(std::move(l));
  }
  const std::string here = source + ":";
  auto lineOf = [&](const std::string& l) { return std::atoi(l.c_str() + here.size()); };
  int via = 0;  // the line of `source` whose #include led to the file of the errors that follow
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    // An include chain, "In file included from A:1," then "from B:2:" lines;
    // GCC prints it when the chain changes.
    if (l.rfind("In file included from ", 0) == 0) via = 0;
    if (l.rfind("In file included from ", 0) == 0 || l.rfind(" ", 0) == 0) {
      if (const std::size_t f = l.find("from " + here); f != std::string::npos) {
        via = std::atoi(l.c_str() + f + 5 + here.size());
      }
      continue;
    }
    if (l.find(" error: ") == std::string::npos) continue;
    if (const std::size_t q = l.find("' undeclared"); q != std::string::npos) {
      const std::size_t open = l.rfind('\'', q - 1);
      if (open != std::string::npos) out.undeclared.insert(l.substr(open + 1, q - open - 1));
    }
    if (l.rfind(here, 0) == 0) {
      out.lines.push_back(lineOf(l));
      continue;
    }
    // In a macro's body: the notes that follow name the line that expanded it.
    int expanded = 0;
    for (std::size_t j = i + 1; j < lines.size() && lines[j].find(" error: ") == std::string::npos; ++j) {
      if (lines[j].rfind(here, 0) == 0 && lines[j].find(" note: in expansion of macro") != std::string::npos) {
        expanded = lineOf(lines[j]);
        break;
      }
    }
    if (expanded > 0) {
      out.lines.push_back(expanded);
    } else if (via > 0) {
      out.includes.push_back(via);
    } else {
      out.elsewhere = true;
    }
  }
  return out;
}

Prober::Prober(std::string cc, std::string flags, fs::path work)
    : cc_(std::move(cc)), flags_(std::move(flags)), work_(fs::absolute(std::move(work))) {
  fs::create_directories(work_ / "ctx");
  fs::create_directories(work_ / "probe");
}

void Prober::prepare(const Context& c) {
  const fs::path h = work_ / "ctx" / (c.name + ".h");
  {
    std::ofstream o(h, std::ios::trunc);
    writePrelude(o, c.defines, c.declarations, c.includes);
  }
  // Without the precompiled file the compiler reads the prelude itself, so a
  // failure here only costs time.
  const std::string cmd = quoteShell(cc_) + " -w " + flags_ + " " + c.flags + " -x " + c.language + "-header " +
                          quoteShell(h.string()) + " -o " + quoteShell(h.string() + ".gch") + " 2>/dev/null";
  std::system(cmd.c_str());
}

std::vector<ProbeResult> Prober::run(const std::vector<ProbeJob>& jobs, int threads) {
  std::vector<ProbeResult> results(jobs.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < std::max(1, threads); ++t) {
    pool.emplace_back([&] {
      for (std::size_t i = next++; i < jobs.size(); i = next++) {
        for (const Context* c : jobs[i].contexts) {
          if (measure(jobs[i], jobs[i].names, *c, results[i])) break;
        }
      }
    });
  }
  for (auto& t : pool) t.join();
  return results;
}

bool Prober::measure(const ProbeJob& job, std::vector<std::string> names, const Context& c, ProbeResult& result) {
  const fs::path base = work_ / "probe" / std::to_string(units_++);
  const std::string source = base.string() + ".c";
  // Identifiers the compiler found undeclared. It reports each one only at
  // its first use, so the next round declares them as variables: then every
  // probe that uses one fails on its own line ("not constant").
  std::set<std::string> undeclared;
  for (int round = 0; round < kRounds; ++round) {
    // Source line (0-based) -> the name probed there; the first two lines
    // include the context and the header, the declarations follow.
    std::vector<std::size_t> at = {SIZE_MAX, SIZE_MAX};
    {
      std::ofstream o(source, std::ios::trunc);
      o << "#include \"" << c.name << ".h\"\n#include <" << job.header << ">\n";
      if (c.language == "c++") {
        // On one line, so that the probes' lines stay where `at` counts them.
        o << "constexpr long double _qr(float _qrv) { return _qrv; } constexpr long double _qr(double _qrv) { return _qrv; } "
             "constexpr long double _qr(long double _qrv) { return _qrv; } "
             "template <class _QrT> constexpr long double _qr(const _QrT&) { return 0; }\n";
        at.push_back(SIZE_MAX);
      }
      for (const auto& u : undeclared) {
        o << "extern int " << u << ";\n";
        at.push_back(kDeclaration);
      }
      for (std::size_t k = 0; k < names.size(); ++k) {
        const bool macro = job.macros.count(names[k]) != 0;
        if (macro) {
          o << "#ifdef " << names[k] << "\n";
          at.push_back(k);
        }
        const auto spelling = job.spelled.find(names[k]);
        const std::string& n = spelling != job.spelled.end() ? spelling->second : names[k];
        // Beside it, on the same line, a floating-point value as it is
        // (0 for any other type): _Generic in C, overloads in C++.
        o << "const long long _q" << k << "[3] = {(long long)(" << n << "), sizeof(" << n
          << "), __builtin_classify_type(" << n << ")}; const long double _r" << k << " = ";
        if (c.language == "c++") {
          o << "_qr(" << n << ");\n";
        } else {
          o << "_Generic((" << n << "), float: (" << n << "), double: (" << n << "), long double: (" << n
            << "), default: 0.0L);\n";
        }
        at.push_back(k);
        if (macro) {
          o << "#endif\n";
          at.push_back(k);
        }
      }
    }
    // Macro expansions are tracked so that an error in a macro's body is
    // reported on the line of the probe that expanded it.
    const std::string cmd = "LC_ALL=C " + quoteShell(cc_) + " -S -w -fmax-errors=" + std::to_string(kMaxErrors) + " -fdiagnostics-plain-output " + flags_ + " " +
                            c.flags + " -I " + quoteShell((work_ / "ctx").string()) + " -x " + c.language + " " + quoteShell(source) +
                            " -o " + quoteShell(base.string() + ".s") + " 2> " + quoteShell(base.string() + ".log");
    int status = std::system(cmd.c_str());
    // A compiler killed or crashed (out of memory on a loaded machine) says
    // nothing about the header: it is run again, and a run that keeps
    // failing so stops the generator rather than change the table.
    for (int retry = 0; retry < kRetries && abnormal(status, base.string() + ".log"); ++retry) {
      status = std::system(cmd.c_str());
    }
    if (abnormal(status, base.string() + ".log")) {
      const std::lock_guard<std::mutex> lock(brokenLock_);
      broken_.push_back(source);
      return false;
    }
    if (status == 0) {
      const auto values = parseProbeAssembly(readFile(base.string() + ".s"));
      result.context = c.name;
      for (std::size_t k = 0; k < names.size(); ++k) {
        auto v = values.find(k);
        if (v != values.end() && (v->second.isInteger() || v->second.isReal())) result.values[names[k]] = v->second;
      }
      return true;
    }
    // An error in the header or on its #include line fails the header in
    // this context; an error on a probe's line drops that name; an error
    // that cannot be placed (or one still there after kRounds) splits the
    // names in halves.
    const ProbeErrors errors = parseProbeErrors(readFile(base.string() + ".log"), source);
    if (!errors.includes.empty()) return false;
    std::set<std::size_t> failed;
    bool unplaced = errors.elsewhere;
    const std::size_t known = undeclared.size();
    undeclared.insert(errors.undeclared.begin(), errors.undeclared.end());
    for (int line : errors.lines) {
      const auto l = static_cast<std::size_t>(line - 1);
      if (line < 1 || l >= at.size() || at[l] == kDeclaration) {
        unplaced = true;
      } else if (at[l] == SIZE_MAX) {
        return false;
      } else {
        failed.insert(at[l]);
      }
    }
    if (unplaced || (failed.empty() && undeclared.size() == known) || round + 1 == kRounds) {
      if (names.empty()) return false;
      if (names.size() == 1) return measure(job, {}, c, result);  // the name fails; does the header?
      const auto half = names.begin() + static_cast<std::ptrdiff_t>(names.size() / 2);
      if (!measure(job, std::vector<std::string>(names.begin(), half), c, result)) return false;
      return measure(job, std::vector<std::string>(half, names.end()), c, result);
    }
    std::vector<std::string> kept;
    for (std::size_t k = 0; k < names.size(); ++k) {
      if (failed.count(k) == 0) kept.push_back(names[k]);
    }
    names = std::move(kept);
  }
  return false;
}

}  // namespace qorvane::tablegen
