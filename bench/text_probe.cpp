// A second baseline, for scale: the empty window with one line of text in
// the main window's language. Any window that shows text pays for finding
// and loading its fonts; this shows what that alone costs a process. Ends
// once the window has been shown and painted; prints its peak memory then.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "bench/Shown.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(679, 427);
  // The status bar's text, with a count of the table's size as it stood
  // when this baseline was first measured. Fixed, not the built-in table's
  // count: the probe must carry neither the table nor the code that reads
  // it, whose cost it is the scale for, and the digits cost what any digits
  // do.
  QLabel status(QStringLiteral("计数：100399"), &window);
  status.move(8, 400);
  window.show();
  return qorvane::bench::ReportWhenPainted(&window);
}
