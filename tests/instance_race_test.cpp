// The real program started many times at the same instant, as from logins
// that share the home folder (and so the working file) but each have a
// runtime folder of their own: one instance runs with its window, the others
// end by themselves; a killed instance's lock keeps no later start from
// showing its window. How long a second instance takes to end is measured in
// bench/process_bench.cpp, not here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qorvane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Every wait below is for a condition, bounded only against a hang: far
// above any real run, even of eight sanitizer builds starting at once on a
// loaded machine, where a second instance has taken over a second to end.
constexpr milliseconds kHangGuard{60000};
constexpr long long kHangGuardSeconds = kHangGuard.count() / 1000;

// Offscreen windows cannot be seen from outside the process. Qt's
// accessibility cache logs each widget it meets, and a shown window with
// its size; the main window's line carries its title.
constexpr const char* kLogRules = "qt.accessibility.cache.debug=true";
bool ShowsWindow(const std::string& log) {
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("name=\"Qorvane v1.0\"") != std::string::npos &&
        line.find("name = \"Form1\")rect=QRect(") != std::string::npos) {
      return true;
    }
  }
  return false;
}

struct Child {
  pid_t pid = -1;
  fs::path log;
  bool running = true;
  int status = 0;
  milliseconds endedAfter{0};
};

class InstanceRace : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qorvane-race-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    shared_ = pattern;  // HOME, runtime and config folder of every start
    // Everything the program or Qt may write stays in the shared folder.
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.starts_with("XDG_") || entry.starts_with("HOME=") || entry.starts_with("QT_") ||
          entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=")) {
        continue;
      }
      env_.push_back(entry);
    }
    env_.push_back("HOME=" + shared_.string());
    env_.push_back("XDG_CONFIG_HOME=" + (shared_ / ".config").string());
    env_.push_back("QT_QPA_PLATFORM=offscreen");
    env_.push_back(std::string("QT_LOGGING_RULES=") + kLogRules);
  }

  void TearDown() override {
    for (Child& child : children_) {
      if (!child.running) continue;
      ::kill(child.pid, SIGKILL);
      ::waitpid(child.pid, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(shared_, ignored);
  }

  // Starts count copies of the program, held at a gate until all exist and
  // then let go together; returns the instant they were let go.
  Clock::time_point StartTogether(int count) {
    int gate[2];
    EXPECT_EQ(::pipe(gate), 0);
    std::string exe = QORVANE_EXECUTABLE;
    char* argv[] = {exe.data(), nullptr};

    for (int i = 0; i < count; ++i) {
      Child child;
      const std::string number = std::to_string(children_.size());
      child.log = shared_ / ("start-" + number + ".log");
      // A login of its own.
      const fs::path runtime = shared_ / ("run-" + number);
      fs::create_directory(runtime);
      fs::permissions(runtime, fs::perms::owner_all);
      std::vector<std::string> env = env_;
      env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
      std::vector<char*> envp;
      for (std::string& entry : env) envp.push_back(entry.data());
      envp.push_back(nullptr);
      const std::string log = child.log.string();
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(gate[1]);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        char byte;
        while (::read(gate[0], &byte, 1) > 0) {
        }
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
      }
      child.pid = pid;
      children_.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);  // the gate opens for all at once
    return Clock::now();
  }

  // Collects the children that have ended, until want have ended since
  // started or the hang guard passes; returns how many have ended.
  std::size_t WaitForEnds(Clock::time_point started, std::size_t want) {
    std::size_t ended = 0;
    for (;;) {
      ended = 0;
      for (Child& child : children_) {
        if (child.running && ::waitpid(child.pid, &child.status, WNOHANG) == child.pid) {
          child.running = false;
          child.endedAfter = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
        }
        if (!child.running) ++ended;
      }
      if (ended >= want || Clock::now() - started > kHangGuard) return ended;
      std::this_thread::sleep_for(milliseconds(5));
    }
  }

  static std::string Log(const Child& child) {
    std::ifstream in(child.log);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Waits for the window, bounded by the hang guard.
  static bool WindowShown(const Child& child) {
    const auto until = Clock::now() + kHangGuard;
    while (Clock::now() < until) {
      if (ShowsWindow(Log(child))) return true;
      std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
  }

  bool StillRunning(Child& child) {
    if (::waitpid(child.pid, &child.status, WNOHANG) == child.pid) child.running = false;
    return child.running;
  }

  fs::path shared_;
  std::vector<std::string> env_;
  std::vector<Child> children_;
};

TEST_F(InstanceRace, OfEightStartsOneShowsItsWindowAndTheOthersEndByThemselves) {
  constexpr int kStarts = 8;
  const Clock::time_point started = StartTogether(kStarts);
  // Nothing ends the others but themselves.
  EXPECT_GE(WaitForEnds(started, kStarts - 1), std::size_t{kStarts - 1})
      << "hang guard: fewer than " << kStarts - 1 << " instances ended within " << kHangGuardSeconds
      << " s";

  std::vector<Child*> survivors;
  for (Child& child : children_) {
    if (child.running) {
      survivors.push_back(&child);
      continue;
    }
    EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0)
        << "status " << child.status << "\n"
        << Log(child);
    EXPECT_FALSE(ShowsWindow(Log(child))) << "a second instance showed a window";
  }
  ASSERT_EQ(survivors.size(), 1u);
  Child& survivor = *survivors.front();
  EXPECT_TRUE(WindowShown(survivor))
      << "hang guard: no window within " << kHangGuardSeconds << " s\n"
      << Log(survivor);
  std::this_thread::sleep_until(started + milliseconds(1500));
  EXPECT_TRUE(StillRunning(survivor)) << Log(survivor);

  // Its start-up ran to the end: the templates folder was made, and the
  // working file in it is gone again.
  EXPECT_TRUE(fs::is_directory(shared_ / "Templates"));
  EXPECT_FALSE(fs::exists(shared_ / "Templates" / "API_235.tmp"));

  std::string ends;
  for (const Child& child : children_) {
    if (!child.running) ends += std::to_string(child.endedAfter.count()) + " ";
  }
  std::printf("second instances ended after (ms): %s\n", ends.c_str());

  // Killed outright, it leaves its lock behind; the next start runs all the same.
  ::kill(survivor.pid, SIGKILL);
  ::waitpid(survivor.pid, &survivor.status, 0);
  survivor.running = false;
  ASSERT_TRUE(fs::exists(shared_ / "Templates" / ".API_235.tmp.lock"))
      << "the killed instance's lock is gone";
  const Clock::time_point restarted = StartTogether(1);
  Child& next = children_.back();
  EXPECT_TRUE(WindowShown(next)) << "hang guard: no window within " << kHangGuardSeconds << " s\n"
                                 << Log(next);
  std::this_thread::sleep_until(restarted + milliseconds(1500));
  EXPECT_TRUE(StillRunning(next)) << Log(next);
}

// Seen from outside: a link where the working file goes is replaced, and
// the file it points to keeps its bytes.
TEST_F(InstanceRace, ALinkAtTheWorkingFilesPathIsNeverFollowed) {
  const fs::path notes = shared_ / "notes.txt";
  const std::string kept = "the user's own notes\n";
  std::ofstream(notes) << kept;
  fs::create_directories(shared_ / "Templates");
  fs::create_symlink(notes, shared_ / "Templates" / "API_235.tmp");

  StartTogether(1);
  Child& child = children_.back();
  ASSERT_TRUE(WindowShown(child)) << Log(child);

  std::ifstream in(notes, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), kept);
  EXPECT_FALSE(fs::exists(fs::symlink_status(shared_ / "Templates" / "API_235.tmp")))
      << "the link, or a file in its place, outlives start-up";
}

}  // namespace
}  // namespace qorvane
