#!/usr/bin/env python3
"""Times the Windows build under Wine and prints the table against the targets.

Usage: startup.py BUILD_DIR [RUNS]

Start-up: each probe is a whole process, from exec to its window shown and
painted (it then ends at once); the four run interleaved RUNS times, the
medians are compared (the fourth, bench/win32/floor_probe.cpp, makes the main
window's windows with the Win32 API alone, as the floor under the start-up).
The keystroke and the copy come from
qorvane_bench_win32 in one process. Needs a display and a running Wine
server with the build's prefix (scripts/bench-windows.sh sets them up).
"""
import os
import resource
import statistics
import subprocess
import sys
import time

build = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
wine = "/usr/lib/wine/wine64" if os.path.exists("/usr/lib/wine/wine64") else "wine"
probes = {
    "startup": os.path.join(build, "bench/win32/qorvane_probe_startup.exe"),
    "empty": os.path.join(build, "bench/win32/qorvane_probe_empty.exe"),
    "text": os.path.join(build, "bench/win32/qorvane_probe_text.exe"),
    "floor": os.path.join(build, "bench/win32/qorvane_probe_floor.exe"),
}


def run(exe):
    """The process's wall-clock time and its CPU time (the Wine process
    tree's, from the children's rusage; load disturbs it less), in ms."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run([wine, exe], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = (time.perf_counter() - start) * 1000
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        sys.exit(f"startup.py: {exe} failed ({done.returncode})")
    return elapsed, ((after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)) * 1000


for exe in probes.values():  # warm the prefix and the page cache
    run(exe)
times = {name: [] for name in probes}
cpu = {name: [] for name in probes}
for _ in range(runs):
    for name, exe in probes.items():
        elapsed, used = run(exe)
        times[name].append(elapsed)
        cpu[name].append(used)
median = {name: statistics.median(values) for name, values in times.items()}
median_cpu = {name: statistics.median(values) for name, values in cpu.items()}

bench = subprocess.run([wine, os.path.join(build, "bench/win32/qorvane_bench_win32.exe")],
                       capture_output=True, text=True, check=True).stdout
figures = dict(line.split() for line in bench.splitlines() if line.strip())
keystroke = float(figures["keystroke_ms"])
repaint = float(figures["keystroke_repaint_ms"])
copy = float(figures["copy_32767_ms"])
size = os.path.getsize(os.path.join(build, "packages/stage/qorvane.exe")) if os.path.exists(
    os.path.join(build, "packages/stage/qorvane.exe")) else None

ratio = median["startup"] / median["text"]
print(f"| measure | median | target | of target |")
print(f"|---|---|---|---|")
print(f"| Start-up under Wine, whole process (exec to window painted) | {median['startup']:.0f} ms | | |")
print(f"| Empty Win32 window under Wine (baseline) | {median['empty']:.0f} ms | | |")
print(f"| Win32 window with one line of Chinese text under Wine | {median['text']:.0f} ms | | |")
print(f"| Start-up / window with one line of text | {ratio:.2f}x | <= 1.5x | {ratio / 1.5:.0%} |")
floor = median["floor"] / median["text"]
print(f"| The main window's windows alone, no table (bench/win32/floor_probe.cpp) / window with one line of text "
      f"| {floor:.2f}x | | |")
over_floor = median["startup"] / median["floor"]
print(f"| Start-up / the main window's windows alone (floor probe, {median['floor']:.0f} ms) "
      f"| {over_floor:.2f}x | <= 1.15x | {over_floor / 1.15:.0%} |")
cpu_ratio = median_cpu["startup"] / median_cpu["text"]
print(f"| CPU time: start-up {median_cpu['startup']:.0f} ms, window with one line of text "
      f"{median_cpu['text']:.0f} ms | {cpu_ratio:.2f}x | | |")
print(f"| Search, prefix of the last name | {keystroke:.2f} ms | <= 2 ms | {keystroke / 2:.0%} |")
print(f"| Search and repaint, prefix of the last name | {repaint:.2f} ms | <= 8 ms | {repaint / 8:.0%} |")
print(f"| Copy, 32,767 entries, clipboard included | {copy:.1f} ms | <= 150 ms | {copy / 150:.0%} |")
if size is not None:
    print(f"| qorvane.exe, stripped, table inside | {size / 1e6:.2f} MB | <= 6 MB | {size / 6e6:.0%} |")
print(f"\n{runs} interleaved runs of each probe; load average {os.getloadavg()[0]:.1f} at the end.")
