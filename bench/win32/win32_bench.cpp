// The keystroke and the copy on the Win32 backend, timed in one process:
// the medians of repeated runs, in the form bench/win32/startup.py reads.
//   qorvane_bench_win32 [repetitions]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/Application.h"
#include "window/Form1.h"
#include "window/SystemEnvironment.h"
#include "platform/win32/Win32Control.h"
#include "platform/win32/Win32Forms.h"

namespace {
template <typename Body>
double MedianMs(int repetitions, Body&& body) {
  std::vector<double> times;
  for (int i = 0; i < repetitions; ++i) {
    const auto start = std::chrono::steady_clock::now();
    body();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}
}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  qorvane::platform::Application app(argc, argv);
  qorvane::Form1 form(qorvane::SystemEnvironment(app));
  if (!form.Form_Load()) return 1;
  Pump();

  // The search box's change: find the last name's prefix, scroll, select,
  // show the definition; then the repaint it causes.
  const std::u16string last = form.LV1.ItemText(form.LV1.ItemCount() - 1);
  const double keystroke = MedianMs(repetitions, [&] {
    form.Text1.SetText(u"");
    form.Text1.SetText(last);
  });
  const double repaint = MedianMs(repetitions, [&] {
    form.Text1.SetText(u"");
    form.Text1.SetText(last);
    RedrawWindow(qorvane::platform::winapi::WindowOf(form.Me.hWnd()), nullptr, nullptr,
                 RDW_UPDATENOW | RDW_ALLCHILDREN);
  });

  // "复制" with 32,767 entries and the real clipboard.
  form.Text1.SetText(u"WM_USER");
  for (int i = 0; i < qorvane::Form1::kMaxPickListEntries; ++i) form.List2.AddItem(u"WM_USER");
  Pump();
  const double copy = MedianMs(std::max(3, repetitions / 4),
                               [&] { SendMessageW(form.Command1.impl().hwnd, BM_CLICK, 0, 0); });

  std::printf("keystroke_ms %.3f\nkeystroke_repaint_ms %.3f\ncopy_32767_ms %.3f\n", keystroke, repaint, copy);
  form.Me.Close();
  return 0;
}
