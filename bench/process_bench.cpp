// Start-up as the user meets it: a whole process, from exec to the window
// shown, against a process that only shows an empty window of the same size
// with the same toolkit; and the real program started while another instance
// of it runs, from exec to its end. Each process runs with its home and
// runtime folders in a temporary folder, so no real user folder is touched
// and no instance lock is shared with a program the user runs.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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
#include <thread>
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

// The environment of every process started in the sandbox.
std::vector<std::string> SandboxEnvironment(const Sandbox& sandbox) {
  std::vector<std::string> env = {
      "HOME=" + sandbox.root(),
      "XDG_CONFIG_HOME=" + sandbox.root() + "/.config",
      "XDG_CACHE_HOME=" + sandbox.root() + "/.cache",
      "XDG_RUNTIME_DIR=" + sandbox.root() + "/run",
      "QT_QPA_PLATFORM=offscreen",
      "LANG=C.UTF-8",
  };
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  return env;
}

// Spawns exe in the sandbox, its standard output into the pipe out (whose
// read end it does not keep), its standard error into errPath; 0 on failure.
pid_t Spawn(const char* exe, const Sandbox& sandbox, const int out[2], const std::string& errPath) {
  std::vector<std::string> env = SandboxEnvironment(sandbox);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char* argv[] = {const_cast<char*>(exe), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : 0;
}

// Starts the probe, waits for its "shown" line, then for its end.
ProbeRun RunProbe(const char* exe, const Sandbox& sandbox) {
  ProbeRun run;
  int out[2];
  if (::pipe(out) != 0) {
    run.error = "pipe failed";
    return run;
  }
  const std::string errPath = sandbox.root() + "/probe.err";
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = Spawn(exe, sandbox, out, errPath);
  ::close(out[1]);
  if (pid == 0) {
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

// A process of the real program in the sandbox: started by Start, killed
// and collected when it goes.
class Instance {
 public:
  Instance() = default;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  ~Instance() {
    if (out_ >= 0) ::close(out_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // False when it cannot be started.
  bool Start(const Sandbox& sandbox, const std::string& errPath) {
    int out[2];
    if (::pipe(out) != 0) return false;
    pid_ = Spawn(QORVANE_EXECUTABLE, sandbox, out, errPath);
    ::close(out[1]);
    out_ = out[0];
    return pid_ > 0;
  }
  // Waits for its end, which closes its standard output, within limit; the
  // exit status, or -1 when it did not end in time (the destructor kills it).
  int WaitForEnd(std::chrono::milliseconds limit) {
    pollfd ended{out_, POLLIN, 0};
    char buffer[256];
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0 || ::poll(&ended, 1, static_cast<int>(left.count())) <= 0) return -1;
      if (::read(out_, buffer, sizeof buffer) <= 0) break;  // nothing it prints matters
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  bool Running() {
    if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
    return pid_ > 0;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

// The real program started while another instance runs, from exec to its
// end: what a user waits for when the program is started a second time. The
// first instance is up once it holds the instance lock; one start before
// measuring fills the caches.
void BM_Process_SecondInstanceEnds(benchmark::State& state) {
  const Sandbox sandbox;
  if (sandbox.root().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  Instance first;
  if (!first.Start(sandbox, sandbox.root() + "/first.err")) {
    state.SkipWithError("cannot start " QORVANE_EXECUTABLE);
    return;
  }
  // Beside the working file in the templates folder, which the lock covers.
  const std::string lock = sandbox.root() + "/Templates/.API_235.tmp.lock";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (::access(lock.c_str(), F_OK) != 0 && first.Running() &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!first.Running() || ::access(lock.c_str(), F_OK) != 0) {
    state.SkipWithError("the first instance did not take the instance lock; see first.err");
    return;
  }
  // A start that does not end means it found no other instance: not measured.
  constexpr std::chrono::seconds kNoEnd{30};
  const std::string errPath = sandbox.root() + "/second.err";
  const auto run = [&](double& seconds) {
    Instance second;
    const auto start = std::chrono::steady_clock::now();
    if (!second.Start(sandbox, errPath)) return std::string("cannot start " QORVANE_EXECUTABLE);
    const int status = second.WaitForEnd(kNoEnd);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
      return "a second instance ended with " + std::to_string(status) + "; see " + errPath;
    }
    return std::string();
  };
  double seconds = 0;
  if (const std::string error = run(seconds); !error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  double sum = 0;
  for (auto _ : state) {
    if (const std::string error = run(seconds); !error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.SetIterationTime(seconds);
    sum += seconds;
  }
  if (!state.error_occurred() && state.iterations() > 0) {
    state.counters["second_instance_ms"] = sum / static_cast<double>(state.iterations()) * 1e3;
  }
}
BENCHMARK(BM_Process_SecondInstanceEnds)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
