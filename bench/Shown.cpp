/*
 * Waits for a widget's first paint by filtering its events while the event loop runs, reads peak
 * resident memory from /proc, and combines the two into a probe's printed line and exit status.
 */
#include "bench/Shown.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace qorvane::bench {
namespace {

class PaintWatch final : public QObject {
 public:
  bool painted = false;

 protected:
  // Notes the paint but passes the event on unchanged, so the window still draws.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

bool WaitUntilPainted(QWidget* window) {
  if (window == nullptr) return false;
  PaintWatch watch;
  window->installEventFilter(&watch);
  // Turns null if the window is deleted during processEvents, which ends the loop and skips
  // removing the filter from a freed widget.
  const QPointer<QWidget> alive(window);
  QDeadlineTimer deadline(30000);
  // The paint is delivered inside processEvents, which returns once the
  // window and its children are drawn.
  while (!watch.painted && !deadline.hasExpired() && alive) {
    // At most 50 ms per call, so the deadline and the window's life are checked often.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  if (alive) window->removeEventFilter(&watch);
  return watch.painted;
}

long PeakResidentKiB() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long kib = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) {
      // strtol skips the spaces after the label and stops at the unit; 0 stays when the line is
      // missing.
      kib = std::strtol(line + 6, nullptr, 10);
      break;
    }
  }
  std::fclose(status);
  return kib;
}

int ReportWhenPainted(QWidget* window) {
  if (!WaitUntilPainted(window)) return 3;
  std::printf(kShownLine, PeakResidentKiB());
  std::fflush(stdout);
  if (QCoreApplication::arguments().contains(QStringLiteral("--stay"))) {
    // Blocks until the application quits; its result becomes the exit status.
    return QCoreApplication::exec();
  }
  return 0;
}

}  // namespace qorvane::bench
