#include "Probe.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>
#include <cstdint>

namespace fs = std::filesystem;

namespace qorvane::tablegen {

namespace {

// Rounds of "drop the names that failed, compile the rest again" before a
// header is given up in a context.
constexpr int kRounds = 4;

// GCC's __builtin_classify_type: integer, char, enumeral, boolean, pointer.
constexpr int kIntegerClasses[] = {1, 2, 3, 4, 5};

}  // namespace

bool Probed::isInteger() const {
  return std::find(std::begin(kIntegerClasses), std::end(kIntegerClasses), typeClass) != std::end(kIntegerClasses);
}

std::int64_t Probed::written() const {
  if (size > 4) return value;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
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
  bool inProbe = false;
  std::size_t current = 0;
  std::vector<std::uint32_t> words;
  auto finish = [&] {
    if (inProbe && words.size() == 6) {
      auto at = [&](int k) {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(words[2 * k]) |
                                         (static_cast<std::uint64_t>(words[2 * k + 1]) << 32));
      };
      out[current] = Probed{at(0), static_cast<int>(at(1)), static_cast<int>(at(2))};
    }
    inProbe = false;
    words.clear();
  };
  while (std::getline(in, line)) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    std::string_view l(line);
    l.remove_prefix(first);
    // 32-bit Windows prefixes C symbols with "_": _q0 is the label __q0.
    if (l.size() > 4 && l.substr(0, 3) == "__q" && l.back() == ':') {
      finish();
      const std::string digits(l.substr(3, l.size() - 4));
      if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        inProbe = true;
        current = std::stoul(digits);
      }
      continue;
    }
    if (!inProbe) continue;
    if (l.substr(0, 5) == ".long") {
      words.push_back(static_cast<std::uint32_t>(std::stoll(std::string(l.substr(5)))));
    } else if (l.substr(0, 6) == ".space" || l.substr(0, 5) == ".zero") {
      const std::size_t n = std::stoul(std::string(l.substr(l[1] == 's' ? 6 : 5)));
      for (std::size_t k = 0; k < n / 4; ++k) words.push_back(0);
    } else if (l[0] == '.' && l.substr(0, 6) != ".align") {
      finish();
    } else if (l[0] != '.') {
      finish();
    }
  }
  finish();
  return out;
}

ProbeErrors parseProbeErrors(const std::string& log, const std::string& source) {
  ProbeErrors out;
  std::istringstream in(log);
  std::string line;
  int via = 0;  // the line of `source` that included the file of the errors that follow
  const std::string from = "from " + source + ":";
  while (std::getline(in, line)) {
    if (const std::size_t f = line.find(from); f != std::string::npos && line.find(" error: ") == std::string::npos) {
      via = std::atoi(line.c_str() + f + from.size());
      continue;
    }
    if (line.find(" error: ") == std::string::npos) continue;
    if (line.compare(0, source.size() + 1, source + ":") == 0) {
      out.lines.push_back(std::atoi(line.c_str() + source.size() + 1));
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
    for (const auto& inc : c.includes) o << "#include <" << inc << ">\n";
  }
  // Without the precompiled file the compiler reads the prelude itself, so a
  // failure here only costs time.
  const std::string cmd = quoteShell(cc_) + " -w -x c-header " + flags_ + " " + c.flags + " " +
                          quoteShell(h.string()) + " -o " + quoteShell(h.string() + ".gch") + " 2>/dev/null";
  std::system(cmd.c_str());
}

std::vector<ProbeResult> Prober::run(const std::vector<ProbeJob>& jobs, std::size_t batch, int threads) {
  std::vector<ProbeResult> results(jobs.size());
  std::vector<std::size_t> pending(jobs.size());
  for (std::size_t i = 0; i < jobs.size(); ++i) pending[i] = i;
  for (std::size_t context = 0; !pending.empty(); ++context) {
    std::vector<std::vector<std::size_t>> batches;
    for (std::size_t i : pending) {
      if (context >= jobs[i].contexts.size()) continue;  // no context compiles the header
      if (batches.empty() || batches.back().size() >= std::max<std::size_t>(1, batch) ||
          jobs[batches.back().front()].contexts[context] != jobs[i].contexts[context]) {
        batches.emplace_back();
      }
      batches.back().push_back(i);
    }
    std::vector<std::size_t> failed;
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < std::max(1, threads); ++t) {
      pool.emplace_back([&] {
        for (std::size_t i = next++; i < batches.size(); i = next++) runBatch(jobs, batches[i], context, results, failed);
      });
    }
    for (auto& t : pool) t.join();
    std::sort(failed.begin(), failed.end());
    pending = std::move(failed);
  }
  return results;
}

void Prober::runBatch(const std::vector<ProbeJob>& jobs, std::vector<std::size_t> batch, std::size_t context,
                      std::vector<ProbeResult>& results, std::vector<std::size_t>& failedHere) {
  const Failed f = attempt(jobs, batch, *jobs[batch.front()].contexts[context], results);
  if (f.unplaced && batch.size() > 1) {
    const auto half = batch.begin() + static_cast<std::ptrdiff_t>(batch.size() / 2);
    runBatch(jobs, std::vector<std::size_t>(batch.begin(), half), context, results, failedHere);
    runBatch(jobs, std::vector<std::size_t>(half, batch.end()), context, results, failedHere);
    return;
  }
  std::vector<std::size_t> rest;
  for (std::size_t h = 0; h < batch.size(); ++h) {
    if (f.unplaced || f.headers.count(h) != 0) {
      const std::lock_guard<std::mutex> lock(failedLock_);
      failedHere.push_back(batch[h]);
    } else if (!f.headers.empty()) {
      rest.push_back(batch[h]);
    }
  }
  if (!rest.empty()) runBatch(jobs, rest, context, results, failedHere);
}

Prober::Failed Prober::attempt(const std::vector<ProbeJob>& jobs, const std::vector<std::size_t>& batch,
                               const Context& c, std::vector<ProbeResult>& results) {
  Failed all;
  all.unplaced = true;
  const fs::path base = work_ / "probe" / std::to_string(units_++);
  const std::string source = base.string() + ".c";
  // The names still probed, per header of the batch.
  std::vector<std::vector<std::string>> names;
  for (std::size_t j : batch) names.push_back(jobs[j].names);
  for (int round = 0; round < kRounds; ++round) {
    // Source line -> (header of the batch, name); 0-based lines.
    std::vector<std::pair<std::size_t, std::size_t>> at;
    std::vector<std::size_t> header;  // the batch's header each line belongs to
    {
      std::ofstream o(source, std::ios::trunc);
      o << "#include \"" << c.name << ".h\"\n";
      at.emplace_back(SIZE_MAX, 0);
      header.push_back(0);
      std::size_t probe = 0;
      for (std::size_t h = 0; h < batch.size(); ++h) {
        o << "#include <" << jobs[batch[h]].header << ">\n";
        at.emplace_back(SIZE_MAX, 0);
        header.push_back(h);
        for (std::size_t k = 0; k < names[h].size(); ++k, ++probe) {
          const std::string& n = names[h][k];
          const bool macro = jobs[batch[h]].macros.count(n) != 0;
          if (macro) {
            o << "#ifdef " << n << "\n";
            at.emplace_back(h, k);
            header.push_back(h);
          }
          o << "const long long _q" << probe << "[3] = {(long long)(" << n << "), sizeof(" << n
            << "), __builtin_classify_type(" << n << ")};\n";
          at.emplace_back(h, k);
          header.push_back(h);
          if (macro) {
            o << "#endif\n";
            at.emplace_back(h, k);
            header.push_back(h);
          }
        }
      }
    }
    const std::string cmd = quoteShell(cc_) + " -S -w -ftrack-macro-expansion=0 -fmax-errors=0 -fdiagnostics-plain-output " + flags_ + " " +
                            c.flags + " -I " + quoteShell((work_ / "ctx").string()) + " " + quoteShell(source) +
                            " -o " + quoteShell(base.string() + ".s") + " 2> " + quoteShell(base.string() + ".log");
    if (std::system(cmd.c_str()) == 0) {
      const auto values = parseProbeAssembly(readFile(base.string() + ".s"));
      std::size_t probe = 0;
      for (std::size_t h = 0; h < batch.size(); ++h) {
        ProbeResult& r = results[batch[h]];
        r.context = c.name;
        for (const auto& n : names[h]) {
          auto v = values.find(probe++);
          if (v != values.end() && v->second.isInteger()) r.values[n] = v->second;
        }
      }
      return {};
    }
    const ProbeErrors errors = parseProbeErrors(readFile(base.string() + ".log"), source);
    if (errors.elsewhere) return all;
    // An error in a header, or on its #include line, fails that header.
    Failed headers;
    for (int line : errors.includes) {
      const auto l = static_cast<std::size_t>(line - 1);
      if (line < 2 || l >= at.size()) return all;
      headers.headers.insert(header[l]);
    }
    std::set<std::pair<std::size_t, std::size_t>> failed;
    for (int line : errors.lines) {
      const auto l = static_cast<std::size_t>(line - 1);
      if (line < 1 || l >= at.size()) return all;
      if (at[l].first == SIZE_MAX) {
        if (line < 2) return all;
        headers.headers.insert(header[l]);
      } else {
        failed.insert(at[l]);
      }
    }
    if (!headers.headers.empty()) return headers;
    if (failed.empty()) return all;
    for (std::size_t h = 0; h < batch.size(); ++h) {
      std::vector<std::string> kept;
      for (std::size_t k = 0; k < names[h].size(); ++k) {
        if (failed.count({h, k}) == 0) kept.push_back(names[h][k]);
      }
      names[h] = std::move(kept);
    }
  }
  return all;
}

}  // namespace qorvane::tablegen
