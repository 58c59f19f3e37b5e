#pragma once

class QWidget;

namespace qorvane::bench {

// Runs the event loop until the window has been painted once; false when it
// has not been within 30 seconds (a loaded machine is slow, not broken)
// or was destroyed.
bool WaitUntilPainted(QWidget* window);

// The process's peak resident memory so far (VmHWM), in KiB; 0 when unknown.
long PeakResidentKiB();

// What a probe prints on its standard output once its window is shown; a
// scanf format for reading it back.
inline constexpr const char* kShownLine = "shown peak_kib=%ld\n";

// A probe's ending: waits for the window's first paint, then prints the
// shown line with the peak memory. The probe's exit status: 0, or 3 when
// the window was not painted. Started with the argument --stay, the probe
// keeps its window open until it is ended from outside, so that its
// pixels can be looked at (bench/first-content.sh).
int ReportWhenPainted(QWidget* window);

}  // namespace qorvane::bench
