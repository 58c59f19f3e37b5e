#include "platform/qt/StartConditions.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QString>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Application.h"
#include "runtime/RuntimeError.h"
#include "runtime/Texts.h"

namespace qorvane::platform {
namespace {

// Handles the program and its toolkit hold at once: the display, the event
// loops' wake-ups, the session bus, the signal pipe, the lock, the working
// file, and the fonts and plugins opened on the way, with a few to spare.
constexpr rlim_t kHandles = 16;
// A thread's stack where the usual one (the stack limit, 8 MiB as a rule)
// cannot be had: the table's thread and the toolkit's own need far less.
constexpr std::size_t kSmallStack = std::size_t{1} << 20;

// Memory or threads are short: a thread the toolkit starts later may fail.
bool scarce = false;

bool HandlesFree(rlim_t count) {
  std::vector<int> held;
  for (rlim_t i = 0; i < count; ++i) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) break;
    held.push_back(fd);
  }
  for (const int fd : held) ::close(fd);
  return held.size() == count;
}

bool EnoughHandles() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      limit.rlim_cur < 4 * kHandles) {
    const rlim_t wanted = 4 * kHandles;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
  return HandlesFree(kHandles);
}

bool ThreadStarts() {
  try {
    std::thread([] {}).join();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

bool SmallStacks() {
  pthread_attr_t attributes;
  if (::pthread_getattr_default_np(&attributes) != 0) return false;
  const bool set = ::pthread_attr_setstacksize(&attributes, kSmallStack) == 0 &&
                   ::pthread_setattr_default_np(&attributes) == 0;
  ::pthread_attr_destroy(&attributes);
  return set;
}

// Under a limit on address space, each thread's reserve would count against
// it: its stack, and the 64 MiB heap arena the allocator reserves for each
// thread that allocates. The toolkit's threads and the table's would take
// most of a limit of 250 MB before the window is made, and the window
// would then find no memory. One arena for all and small stacks instead.
void FitAddressSpace() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  scarce = true;
  ::mallopt(M_ARENA_MAX, 1);
  SmallStacks();
}

bool EnoughThreads() {
  if (ThreadStarts()) return true;
  scarce = true;
  return SmallStacks() && ThreadStarts();
}

std::u16string ErrorText(int number) {
  return std::u16string(runtime::ErrorText(number, Application::InterfaceLanguage()));
}

}  // namespace

std::u16string SecureBeforeToolkit() {
  if (!EnoughHandles()) return ErrorText(errors::kTooManyFiles);
  FitAddressSpace();
  if (!EnoughThreads()) return ErrorText(errors::kOutOfMemory);
  return {};
}

std::u16string SecureSessionBus() {
  // Where threads are plentiful the bridge's own ask, made while the table
  // is read, costs start-up nothing; made here it would come first.
  if (!scarce) return {};
  // Without a display there is no accessibility bridge to ask for it.
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return {};
  // The bus's thread starts with the first ask: right after a thread was
  // seen to start, it starts too.
  if (!ThreadStarts()) return ErrorText(errors::kOutOfMemory);
  QDBusConnection::sessionBus();
  return {};
}

void EndUnstarted(const std::u16string& text) {
  const QByteArray line = QStringLiteral("Qorvane: %1\n").arg(QString::fromStdU16String(text)).toUtf8();
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
  std::exit(1);
}

}  // namespace qorvane::platform
