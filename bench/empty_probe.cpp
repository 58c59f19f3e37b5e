// The baseline process: the toolkit's application and one empty widget of the
// main window's size, ending once it has been shown and painted; prints its
// peak resident memory then.
#include <QApplication>
#include <QWidget>

#include "bench/Shown.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  // The main window's inner size, 10185 x 6405 twips.
  window.resize(679, 427);
  window.show();
  return qorvane::bench::ReportWhenPainted(&window);
}
