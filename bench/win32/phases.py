#!/usr/bin/env python3
"""Where the Win32 start-up goes under Wine, step by step.

Usage: phases.py BUILD_DIR [RUNS [OTHER_PHASES_EXE ...]]

Runs qorvane_probe_phases RUNS times, interleaved with the window with one
line of text (qorvane_probe_text), and prints for each step the median of
its wall-clock time and the mean of its CPU time (GetThreadTimes counts in
scheduler ticks, so single figures are coarse; the mean of many is not),
then the whole processes' wall-clock and CPU time (the Wine process tree's,
from the children's rusage). Needs a display and a running Wine server with
the build's prefix, as bench/win32/startup.py does.
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 11
wine = "/usr/lib/wine/wine64" if os.path.exists("/usr/lib/wine/wine64") else "wine"
# Further phases probes (another build's, say) run interleaved with it, a
# column each.
probes = [os.path.join(build, "bench/win32/qorvane_probe_phases.exe")] + sys.argv[3:]
text = os.path.join(build, "bench/win32/qorvane_probe_text.exe")


def run(exe):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    # Into a file: Wine's background processes, started by the first program,
    # keep a pipe open until they end.
    with tempfile.TemporaryFile("w+") as out:
        done = subprocess.run([wine, exe], stdout=out, stderr=subprocess.DEVNULL)
        out.seek(0)
        printed = out.read()
    wall = (time.perf_counter() - start) * 1000
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = ((after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)) * 1000
    if done.returncode != 0:
        sys.exit(f"phases.py: {exe} failed ({done.returncode})")
    return wall, cpu, printed


for exe in probes:  # warm the prefix and the page cache
    run(exe)
run(text)
steps = [{} for _ in probes]
order = []
whole = [([], []) for _ in probes] + [([], [])]
for _ in range(runs):
    for i, exe in enumerate(probes):
        wall, cpu, out = run(exe)
        whole[i][0].append(wall)
        whole[i][1].append(cpu)
        for line in out.splitlines():
            name, step_wall, step_cpu = line.split()
            if name not in order:
                order.append(name)
            steps[i].setdefault(name, ([], []))
            steps[i][name][0].append(float(step_wall))
            steps[i][name][1].append(float(step_cpu))
    wall, cpu, _ = run(text)
    whole[-1][0].append(wall)
    whole[-1][1].append(cpu)

names = [os.path.basename(os.path.dirname(os.path.abspath(exe))) + " " if i else "" for i, exe in enumerate(probes)]
print("| step |" + "".join(f" wall, median {n}| CPU, mean {n}|" for n in names))
print("|---|" + "---|---|" * len(probes))


def cell(values, pick):
    return f" {pick(values):.1f} ms |" if values else " |"


for name in order:
    print(f"| {name} |" + "".join(cell(s.get(name, ([], []))[0], statistics.median) +
                                   cell(s.get(name, ([], []))[1], statistics.mean) for s in steps))
print("| sum of the main thread's steps after main (medians) |" + "".join(
    f" {sum(statistics.median(s[n][0]) for n in s if n != 'to_main' and not n.startswith('thread')):.1f} ms | |"
    for s in steps))
print("| whole process |" + "".join(f" {statistics.median(w):.0f} ms | {statistics.median(c):.0f} ms (median) |"
                                    for w, c in whole[:-1]))
print(f"| whole process, window with one line of text | {statistics.median(whole[-1][0]):.0f} ms | "
      f"{statistics.median(whole[-1][1]):.0f} ms (median) |" + " |" * (2 * len(probes) - 2))
print(f"\n{runs} interleaved runs; load average {os.getloadavg()[0]:.1f} at the end.")
