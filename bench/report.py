#!/usr/bin/env python3
"""Prints the medians of a benchmark run (Google Benchmark JSON files) as a
table, with each one's target and its ratio to the target.

Usage: report.py RESULT.json ...
"""
import json
import sys

runs = {}
context = {}
for path in sys.argv[1:]:
    with open(path) as f:
        data = json.load(f)
    context = data.get("context", context)
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        runs[b["run_name"]] = b

SCALE = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def ms(name, field="real_time"):
    b = runs.get(name)
    if b is None or b.get("error_occurred"):
        return None
    return b[field] * SCALE[b["time_unit"]]


def counter(name, key):
    b = runs.get(name)
    if b is None or b.get("error_occurred") or key not in b:
        return None
    return b[key]


rows = []  # (what, median text, target text, ratio to target or None)


def fmt(value, unit):
    if value is None:
        return "missing"
    if unit == "us":
        return f"{value * 1e3:.2f} µs"
    if unit in ("MB", "MiB"):
        return f"{value:.1f} {unit}"
    if unit == "x":
        return f"{value:.2f}x"
    return f"{value:.2f} ms"


def row(what, value, unit, limit=None, limit_text=None):
    ratio = None if value is None or limit is None else value / limit
    rows.append((what, fmt(value, unit), limit_text or "", ratio))


process = "BM_Process_StartupVsEmptyWindow/iterations:4/manual_time"
row("Start-up, whole process (exec to window shown)", counter(process, "startup_ms"), "ms")
row("Empty window, whole process (baseline)", counter(process, "empty_ms"), "ms")
row("Start-up / empty window, whole process", counter(process, "ratio"), "x", 2.0, "<= 2x")
row("Window with one line of Chinese text, whole process (for scale)", counter(process, "text_ms"), "ms")
row("Start-up / window with one line of text, whole process", counter(process, "ratio_to_text"), "x")
row("Peak memory, start-up process", counter(process, "startup_peak_MB"), "MB")
row("Peak memory, empty-window process", counter(process, "empty_peak_MB"), "MB")
row("Peak memory, start-up over empty window (MB = 10^6 bytes)", counter(process, "extra_peak_MB"), "MB", 25.0, "<= 25 MB")
row("Peak memory, start-up over empty window (MiB = 2^20 bytes)", counter(process, "extra_peak_MiB"), "MiB", 25.0, "<= 25 MiB")
row("Second instance, whole process (exec to its end, another instance running)",
    ms("BM_Process_SecondInstanceEnds/iterations:10/manual_time"), "ms")
startup, empty = ms("BM_Startup"), ms("BM_EmptyWindow")
row("Load sequence in process (Form1 made, Form_Load, painted)", startup, "ms")
row("Empty window in process, warm (for scale)", empty, "ms")
megabytes = counter("BM_DiskFiles_LargeFileLineByLine", "file_MB")
size = "" if megabytes is None else f" ({megabytes:.1f} MB)"
row(f"Large file read, 120,000 lines{size}, line by line", ms("BM_DiskFiles_LargeFileLineByLine"), "ms")
row(f"Large file read, 120,000 lines{size}, all lines at once", ms("BM_DiskFiles_LargeFileEachLine"), "ms")
for which in ("First", "Middle", "Last", "Repeated"):
    row(f"GetFullAPI, {which.lower()} name", ms(f"BM_Lookup_{which}"), "us", 0.010, "<= 10 µs")
row("Search, prefix of the last name", ms("BM_Search_LastNamePrefix"), "ms", 2.0, "<= 2 ms")
row("Search, text matching nothing", ms("BM_Search_NoMatch"), "ms", 2.0, "<= 2 ms")
row("Search and repaint, prefix of the last name", ms("BM_Search_LastNamePrefix_WithRepaint"), "ms")
row("Search and repaint, text matching nothing", ms("BM_Search_NoMatch_WithRepaint"), "ms")
row("Search by value, 10 constants (&H80070005)", ms("BM_Search_Value"), "ms", 2.0, "<= 2 ms")
row("Search by value, 1,000 listed (5)", ms("BM_Search_ValueAtTheLimit"), "ms", 2.0, "<= 2 ms")
row("Search by value, the most common value (1)", ms("BM_Search_ValueMostCommon"), "ms", 2.0, "<= 2 ms")
row("Value index, built by the first search by value", ms("BM_ValueIndexBuild"), "ms")
row("Copy, 32,767 pick-list entries", ms("BM_Copy_FullPickList"), "ms", 150.0, "<= 150 ms")
for lines in (10000, 100000, 1000000):
    t = ms(f"BM_Growth_Startup/{lines}")
    per = "" if t is None else f" ({t * 1e6 / lines:.0f} ns/line)"
    rows.append((f"Growth: start-up, {lines:,} lines", fmt(t, "ms") + per, "linear", None))
for lines in (10000, 100000, 1000000):
    row(f"Growth: GetFullAPI last name, {lines:,} lines", ms(f"BM_Growth_LookupLast/{lines}"), "us", None, "flat")
for lines in (10000, 100000, 1000000):
    row(f"Growth: search last-name prefix, {lines:,} lines", ms(f"BM_Growth_SearchLastNamePrefix/{lines}"), "ms")

width = max(len(r[0]) for r in rows)
print(f"| {'measure'.ljust(width)} | median | target | of target |")
print(f"|{'-' * (width + 2)}|---|---|---|")
missed = 0
for what, value, target, ratio in rows:
    mark = ""
    if ratio is not None:
        mark = f"{ratio * 100:.0f}%" + ("" if ratio <= 1.0 else " MISSED")
        missed += ratio > 1.0
    elif target and "missing" in value:
        mark = "missing"
    print(f"| {what.ljust(width)} | {value} | {target} | {mark} |")
print()
print(f"Machine: {context.get('num_cpus', '?')} CPUs, load average at the start "
      f"{', '.join(f'{x:.2f}' for x in context.get('load_avg', []))}")
print(f"Targets missed: {missed}")
