#!/usr/bin/env python3
"""Where the Win32 start-up goes under Wine, step by step.

Usage: phases.py BUILD_DIR [RUNS]

Runs qorvane_probe_phases RUNS times, interleaved with the window with one
line of text (qorvane_probe_text), and prints for each step the median of
its wall-clock time and the mean of its CPU time (GetProcessTimes counts in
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
phases = os.path.join(build, "bench/win32/qorvane_probe_phases.exe")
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


run(phases)
run(text)
steps = {}
order = []
whole = {"phases": ([], []), "text": ([], [])}
for _ in range(runs):
    wall, cpu, out = run(phases)
    whole["phases"][0].append(wall)
    whole["phases"][1].append(cpu)
    for line in out.splitlines():
        name, step_wall, step_cpu = line.split()
        if name not in steps:
            steps[name] = ([], [])
            order.append(name)
        steps[name][0].append(float(step_wall))
        steps[name][1].append(float(step_cpu))
    wall, cpu, _ = run(text)
    whole["text"][0].append(wall)
    whole["text"][1].append(cpu)

print("| step | wall, median | CPU, mean |")
print("|---|---|---|")
for name in order:
    walls, cpus = steps[name]
    print(f"| {name} | {statistics.median(walls):.1f} ms | {statistics.mean(cpus):.1f} ms |")
inside = sum(statistics.median(steps[name][0]) for name in order if name != "to_main")
print(f"| sum of the steps after main (medians) | {inside:.1f} ms | |")
for name, (walls, cpus) in whole.items():
    print(f"| whole process, {name} | {statistics.median(walls):.0f} ms | {statistics.median(cpus):.0f} ms (median) |")
print(f"\n{runs} interleaved runs; load average {os.getloadavg()[0]:.1f} at the end.")
