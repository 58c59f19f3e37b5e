// Start-up as the user meets it: a whole process, from exec to the window
// shown, against a process that only shows an empty window of the same size
// with the same toolkit. Each probe runs with its home and runtime folders in
// a temporary folder, so no real user folder is touched and no instance lock
// is shared with a running program.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/Shown.h"

extern char** environ;

namespace {

struct ProbeRun {
  double seconds = 0;
  long peakKiB = 0;
  std::string error;
};

class Sandbox {
 public:
  Sandbox() {
    char pattern[] = "/tmp/qorvane-bench-XXXXXX";
    if (::mkdtemp(pattern) != nullptr) root_ = pattern;
    if (!root_.empty()) ::mkdir((root_ + "/run").c_str(), 0700);
  }
  ~Sandbox() {
    if (!root_.empty()) {
      const std::string command = "rm -rf '" + root_ + "'";
      if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", root_.c_str());
    }
  }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

// Starts the probe, waits for its "shown" line, then for its end.
ProbeRun RunProbe(const char* exe, const Sandbox& sandbox) {
  ProbeRun run;
  std::vector<std::string> env = {
      "HOME=" + sandbox.root(),
      "XDG_CONFIG_HOME=" + sandbox.root() + "/.config",
      "XDG_CACHE_HOME=" + sandbox.root() + "/.cache",
      "XDG_RUNTIME_DIR=" + sandbox.root() + "/run",
      "QT_QPA_PLATFORM=offscreen",
      "LANG=C.UTF-8",
  };
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2];
  if (::pipe(out) != 0) {
    run.error = "pipe failed";
    return run;
  }
  const std::string errPath = sandbox.root() + "/probe.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char* argv[] = {const_cast<char*>(exe), nullptr};

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    run.error = std::string("cannot start ") + exe;
    return run;
  }
  std::string line;
  char c = 0;
  while (::read(out[0], &c, 1) == 1) {
    line += c;
    if (c == '\n') break;
  }
  const auto shown = std::chrono::steady_clock::now();
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);

  run.seconds = std::chrono::duration<double>(shown - start).count();
  if (std::sscanf(line.c_str(), qorvane::bench::kShownLine, &run.peakKiB) != 1 || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    run.error = std::string(exe) + " did not show its window; see " + errPath;
  }
  return run;
}

constexpr double kMB = 1e6;  // decimal megabytes

// The probes in turn, their order rotating, so that a change in the
// machine's load falls on all alike. The time is the start-up's; the
// counters hold the means of each and the ratios, and the peak memory of
// each (medians of these over repetitions are what the report shows). The
// empty window is the baseline; the window with one line of text is there
// for scale.
void BM_Process_StartupVsEmptyWindow(benchmark::State& state) {
  const Sandbox sandbox;
  if (sandbox.root().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  constexpr std::size_t kStartup = 0, kEmpty = 1, kText = 2;
  const std::array<const char*, 3> probes = {QORVANE_PROBE_STARTUP, QORVANE_PROBE_EMPTY,
                                             QORVANE_PROBE_TEXT};
  // Once each before measuring: the first run of a process fills caches.
  for (const char* exe : probes) {
    const ProbeRun warm = RunProbe(exe, sandbox);
    if (!warm.error.empty()) {
      state.SkipWithError(warm.error.c_str());
      return;
    }
  }
  std::array<double, 3> sums{};
  std::array<long, 3> peaks{};
  std::size_t first = 0;
  for (auto _ : state) {
    std::array<ProbeRun, 3> runs;
    for (std::size_t k = 0; k < probes.size(); ++k) {
      const std::size_t which = (first + k) % probes.size();
      runs[which] = RunProbe(probes[which], sandbox);
    }
    first = (first + 1) % probes.size();
    std::string errors;
    for (const ProbeRun& run : runs) errors += run.error;
    if (!errors.empty()) {
      state.SkipWithError(errors.c_str());
      break;
    }
    state.SetIterationTime(runs[kStartup].seconds);
    for (std::size_t k = 0; k < probes.size(); ++k) {
      sums[k] += runs[k].seconds;
      peaks[k] = std::max(peaks[k], runs[k].peakKiB);
    }
  }
  if (state.error_occurred() || state.iterations() == 0) return;
  const double n = static_cast<double>(state.iterations());
  state.counters["startup_ms"] = sums[kStartup] / n * 1e3;
  state.counters["empty_ms"] = sums[kEmpty] / n * 1e3;
  state.counters["text_ms"] = sums[kText] / n * 1e3;
  state.counters["ratio"] = sums[kStartup] / sums[kEmpty];
  state.counters["ratio_to_text"] = sums[kStartup] / sums[kText];
  state.counters["startup_peak_MB"] = static_cast<double>(peaks[kStartup]) * 1024 / kMB;
  state.counters["empty_peak_MB"] = static_cast<double>(peaks[kEmpty]) * 1024 / kMB;
  state.counters["extra_peak_MB"] = static_cast<double>(peaks[kStartup] - peaks[kEmpty]) * 1024 / kMB;
  state.counters["extra_peak_MiB"] = static_cast<double>(peaks[kStartup] - peaks[kEmpty]) / 1024;
}
BENCHMARK(BM_Process_StartupVsEmptyWindow)
    ->UseManualTime()
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
