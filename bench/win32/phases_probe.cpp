// The start-up of startup_probe.cpp with a mark at each of its steps, for
// finding where it goes under Wine. The steps of reading the table are told
// apart by the services they call first: the working file's path (the
// shell), the table's resource (WriteResToFile), the file opened whole, the
// file opened for lines, the file deleted; the load event, Show and the hook
// follow until Form_Load returns. Prints one line a step: its name, its wall-clock
// time from QueryPerformanceCounter and the thread's CPU time in it from
// GetThreadTimes, both in ms; the first line is the time from the process's
// creation to main, with the process's CPU time until then. bench/win32/phases.py runs it and takes the medians.
#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "window/Form1.h"
#include "window/SystemEnvironment.h"
#include "platform/win32/Win32Forms.h"

namespace {

double Milliseconds(const FILETIME& time) {
  ULARGE_INTEGER value;
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  return static_cast<double>(value.QuadPart) / 1e4;
}

double NowMs() {
  static const double perMs = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart) / 1e3;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / perMs;
}

// The marks of each thread: a step is the time since the thread's last mark
// (for a thread's first, since the main thread's last), its CPU time the
// thread's own (GetThreadTimes; for a thread's first step, all of it). A step of a thread other than the main one
// is named "thread2.step", "thread3.step" and so on, so that a read-ahead
// on a thread of its own shows apart.
class Marks {
 public:
  Marks() { Start(GetCurrentThreadId(), "", NowMs(), ThreadCpuMs()); }
  // Ends the step that ran on this thread since its last mark.
  void Mark(const char* step) {
    const double wall = NowMs(), cpu = ThreadCpuMs();
    const std::lock_guard lock(mutex_);
    const DWORD thread = GetCurrentThreadId();
    auto it = threads_.find(thread);
    if (it == threads_.end()) {
      it = Start(thread, "thread" + std::to_string(threads_.size() + 1) + ".", threads_.at(main_).wall, 0);
    }
    Thread& last = it->second;
    lines_.push_back(last.prefix + step + " " + std::to_string(wall - last.wall) + " " +
                     std::to_string(cpu - last.cpu));
    last.wall = wall;
    last.cpu = cpu;
  }
  void Print(double toMain, double cpuToMain) {
    const std::lock_guard lock(mutex_);
    std::printf("to_main %f %f\n", toMain, cpuToMain);
    for (const std::string& line : lines_) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }

 private:
  struct Thread {
    std::string prefix;
    double wall, cpu;
  };
  static double ThreadCpuMs() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    return Milliseconds(kernel) + Milliseconds(user);
  }
  std::map<DWORD, Thread>::iterator Start(DWORD thread, std::string prefix, double wall, double cpu) {
    if (threads_.empty()) main_ = thread;
    return threads_.emplace(thread, Thread{std::move(prefix), wall, cpu}).first;
  }

  std::mutex mutex_;
  DWORD main_ = 0;
  std::map<DWORD, Thread> threads_;
  std::vector<std::string> lines_;
};

Marks* marks = nullptr;

class MarkedShell final : public qorvane::runtime::Shell {
 public:
  explicit MarkedShell(qorvane::runtime::Shell& shell) : shell_(shell) {}
  bool SHGetSpecialFolderPathA(void* owner, std::span<char> path, int csidl, bool create) override {
    const bool found = shell_.SHGetSpecialFolderPathA(owner, path, csidl, create);
    marks->Mark("templates_folder");
    return found;
  }

 private:
  qorvane::runtime::Shell& shell_;
};

class MarkedResources final : public qorvane::runtime::Resources {
 public:
  explicit MarkedResources(qorvane::runtime::Resources& resources) : resources_(resources) {}
  std::span<const std::uint8_t> LoadResData(int id, std::string_view type) override {
    marks->Mark("before_load_resource");
    const auto bytes = resources_.LoadResData(id, type);
    marks->Mark("load_resource");
    return bytes;
  }
  void ReleaseResData(std::span<const std::uint8_t> bytes) noexcept override { resources_.ReleaseResData(bytes); }

 private:
  qorvane::runtime::Resources& resources_;
};

// Each call passed on, with marks at the edges of Form_Load's file steps:
// each mark names what ran since the one before.
class MarkedFiles final : public qorvane::runtime::Files {
 public:
  explicit MarkedFiles(qorvane::runtime::Files& files) : files_(files) {}
  Handle OpenForWrite(std::u16string_view path) override {
    return Opened("gap_write", "write", "open_for_write", [&] { return files_.OpenForWrite(path); });
  }
  Handle OpenForBinary(std::u16string_view path) override {
    return Opened("gap_read_whole", "read_whole", "open_for_binary",
                  [&] { return files_.OpenForBinary(path); });
  }
  Handle OpenForInput(std::u16string_view path) override {
    return Opened("before_open_for_input", "names", "open_for_input",
                  [&] { return files_.OpenForInput(path); });
  }
  void Put(Handle file, std::span<const std::uint8_t> bytes) override {
    files_.Put(file, bytes);
    marks->Mark("write_file");
  }
  void Get(Handle file, std::span<std::uint8_t> bytes) override {
    marks->Mark("lof_reserve");
    files_.Get(file, bytes);
    marks->Mark("read_whole_get");
  }
  std::int64_t Lof(Handle file) override { return files_.Lof(file); }
  void PrepareForFilling(std::span<std::uint8_t> block) override { files_.PrepareForFilling(block); }
  bool Eof(Handle file) override { return files_.Eof(file); }
  std::string LineInput(Handle file) override { return files_.LineInput(file); }
  void LineInputInto(Handle file, std::string& line) override { files_.LineInputInto(file, line); }
  void LineInputEach(Handle file, const std::function<void(std::string_view)>& eachLine) override {
    files_.LineInputEach(file, eachLine);
  }
  void LineInputRuns(Handle file, const std::function<void(std::string_view)>& eachRun) override {
    files_.LineInputRuns(file, eachRun);
  }
  void Close(Handle file) override {
    marks->Mark((stage_ + (stage_ == "read_whole" ? "_widen" : stage_ == "write" ? "_lof" : "_lines")).c_str());
    files_.Close(file);
    marks->Mark(("close_" + stage_).c_str());
  }
  bool DeleteFileA(std::u16string_view path) override {
    marks->Mark(deletes_ == 0 ? "load_resource_to_delete" : "before_delete");
    const bool deleted = files_.DeleteFileA(path);
    marks->Mark(deletes_++ == 0 ? "delete_old_file" : "delete_file");
    return deleted;
  }

  // An open marked: what ran before it, then the open itself; later marks
  // belong to the stage it starts.
  template <typename Open>
  Handle Opened(const char* before, const char* stage, const char* opened, Open&& open) {
    marks->Mark(before);
    stage_ = stage;
    const Handle file = open();
    marks->Mark(opened);
    return file;
  }

 private:
  qorvane::runtime::Files& files_;
  std::string stage_;
  int deletes_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Marks steps;
  marks = &steps;
  FILETIME created, exited, kernel, user, now;
  GetSystemTimePreciseAsFileTime(&now);
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  const double toMain = Milliseconds(now) - Milliseconds(created);
  const double cpuToMain = Milliseconds(kernel) + Milliseconds(user);

  qorvane::platform::Application app(argc, argv);
  steps.Mark("application");
  qorvane::Form1Environment system = qorvane::SystemEnvironment(app);
  MarkedFiles files(system.files);
  MarkedShell shell(system.shell);
  MarkedResources resources(system.resources);
  const qorvane::Form1Environment marked{.files = files,
                                        .shell = shell,
                                        .resources = resources,
                                        .clipboard = system.clipboard,
                                        .messageBoxes = system.messageBoxes,
                                        .app = system.app,
                                        .tableLength = system.tableLength};
  // As window/StartUp.cpp's LoadMainWindow does it: the table's files on a
  // thread of their own (its marks named "thread2.") while the controls are
  // made.
  std::future<qorvane::Form1::TableRead> ahead = std::async(std::launch::async, &qorvane::Form1::ReadTable, marked);
  qorvane::Form1 form1(marked);
  steps.Mark("form1_controls");
  qorvane::Form1::TableRead table = ahead.get();
  steps.Mark("wait_for_table");
  if (!form1.Form_Load(std::move(table))) return 1;
  steps.Mark("show_and_hook");
  RedrawWindow(qorvane::platform::winapi::WindowOf(form1.Me.hWnd()), nullptr, nullptr,
               RDW_UPDATENOW | RDW_ALLCHILDREN);
  steps.Mark("first_paint");
  steps.Print(toMain, cpuToMain);
  ExitProcess(0);
}
