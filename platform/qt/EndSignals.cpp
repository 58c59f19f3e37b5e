#include "platform/qt/EndSignals.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QWidget>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace qorvane::platform {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; -1 without one. Written by the handler, read by the loop.
std::atomic<int> writeEnd{-1};
int readEnd = -1;
bool requested = false;
bool running = false;

extern "C" void OnEndSignal(int number) {
  const int saved = errno;
  const char byte = static_cast<char>(number);
  const int fd = writeEnd.load(std::memory_order_relaxed);
  // A full pipe already holds a signal: one is enough.
  if (fd >= 0) [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
  errno = saved;
}

// The files to remove on a fault, copied where the handler can read them
// without allocating.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGABRT, SIGTRAP, SIGFPE, SIGILL};
constexpr std::size_t kMaxPath = 4096;
char faultPaths[3][kMaxPath];
std::atomic<int> faultPathCount{0};

extern "C" void OnFault(int number) {
  const int count = faultPathCount.load();
  for (int i = 0; i < count; ++i) ::unlink(faultPaths[i]);
  ::signal(number, SIG_DFL);
  ::raise(number);
}

void Drain() {
  char bytes[64];
  while (::read(readEnd, bytes, sizeof bytes) > 0) {
  }
}

void End() {
  Drain();
  requested = true;
  if (running) {
    EndSignals::CloseAll();
    QCoreApplication::exit(0);
    return;
  }
  // During start-up: only the error box it waits on goes; the load event
  // then ends, and the loop is never run.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMessageBox*>(widget) != nullptr && widget->isVisible()) widget->close();
  }
}

}  // namespace

EndSignals::EndSignals() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readEnd = ends[0];
  writeEnd.store(ends[1]);
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : kSignals) ::sigaction(number, &action, nullptr);
}

EndSignals::~EndSignals() {
  if (readEnd < 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const int number : kSignals) ::sigaction(number, &action, nullptr);
  notifier_.reset();
  ::close(writeEnd.exchange(-1));
  ::close(readEnd);
  readEnd = -1;
}

void EndSignals::Watch() {
  if (readEnd < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [] { End(); });
}

void EndSignals::RemoveOnFault(const std::string& path) {
  static std::atomic<int> taken{0};
  const int slot = taken.fetch_add(1);
  if (slot >= 3 || path.size() >= kMaxPath) return;
  path.copy(faultPaths[slot], path.size());
  faultPaths[slot][path.size()] = '\0';
  if (slot == 0) {
    struct sigaction action {};
    action.sa_handler = OnFault;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (const int number : kFaults) ::sigaction(number, &action, nullptr);
  }
  // Only once the path is whole does the handler read it.
  int expected = slot;
  faultPathCount.compare_exchange_strong(expected, slot + 1);
}

bool EndSignals::Requested() {
  // A signal that came while no loop ran is still in the pipe.
  char byte;
  if (!requested && readEnd >= 0 && ::read(readEnd, &byte, 1) > 0) {
    Drain();
    requested = true;
  }
  return requested;
}

void EndSignals::Running() { running = true; }

void EndSignals::CloseAll() {
  for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
}

}  // namespace qorvane::platform
