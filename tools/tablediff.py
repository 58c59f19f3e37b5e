#!/usr/bin/env python3
"""Compares two constant tables name by name and counts the changes by cause.

    tools/tablediff.py OLD NEW [WORK]

OLD and NEW are tables in the NAME=VALUE format; WORK is the generator's
work folder of the run that made NEW (its provenance.txt tells which names
are enumerators, its unreached-headers.txt which headers compiled in no
context). Prints counts by cause, with examples of each.
"""
import os
import re
import sys
from collections import defaultdict

INTEGER = re.compile(r"^-?[0-9]+$")
SWITCHES = {"WINVER", "_WIN32_WINNT", "_WIN32_IE", "NTDDI_VERSION", "WINAPI_FAMILY", "STRICT", "_M_IX86",
            "_X86_", "_CRT_PACKING", "_MULTI_THREAD", "_COMPILER_TLS", "_GLOBAL_USING", "_WIN32_WINDOWS",
            "_INTEGRAL_MAX_BITS", "stdin", "stdout", "stderr"}


def read(path):
    # Cuts lines as database/TableLine.h does, and must agree with it: CR LF
    # ends a line, and the name is what stands before the line's first "=".
    table = defaultdict(list)
    with open(path, "rb") as f:
        for raw in f.read().decode("ascii").split("\r\n"):
            if raw:
                name, _, value = raw.partition("=")
                table[name].append(value)
    return table


def folded(s):
    return re.sub(r"\s+", " ", s).strip()


INCLUDE = "/usr/share/mingw-w64/include"
DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t(]", re.M)


def defining_headers():
    """Name -> the headers that #define it (relative to the header folder)."""
    out = defaultdict(set)
    for folder, _, files in os.walk(INCLUDE):
        for f in files:
            path = os.path.join(folder, f)
            with open(path, "rb") as h:
                text = h.read().decode("latin-1")
            for m in DEFINE.finditer(text):
                out[m.group(1)].add(os.path.relpath(path, INCLUDE))
    return out


def is_list(value):
    """Braces, a comma outside brackets, or a macro call that makes one."""
    if re.match(r'^[LuU]?"', value):
        return False
    if "{" in value or re.match(r"^[A-Za-z_][A-Za-z0-9_]*\s*\(.*\)$", value):
        return True
    depth = 0
    for c in value:
        depth += c in "([" and 1 or c in ")]" and -1 or 0
        if c == "," and depth == 0:
            return True
    return False


def cause(name, old, new, enums, unreached=frozenset(), defined=None, measured=None):
    """The reason a name's lines changed, or None when they did not.

    measured: name -> (header, context) of the run that made NEW."""
    if new is None:
        if name in SWITCHES:
            return "lost: build switch, not an API constant"
        headers = (defined or {}).get(name, set())
        if headers and headers <= unreached:
            return "lost: its headers compile in no context (a prerequisite missing, C++ only, or not for Windows)"
        if all(INTEGER.match(v) for v in old):
            return "lost: not a constant of its header's context (undefined or not computable there)"
        if any(is_list(v) for v in old):
            return "lost: a list of values (GUID, structure, array), which no VB Const holds"
        return "lost: text that is no constant of its header's context"
    if old is None:
        header, context = (measured or {}).get(name, ("", ""))
        if context == "sdkcxx":
            return "new: a C++-only header measured as C++"
        if context.startswith("sdk+"):
            return f"new: its header measured after its prerequisite ({context})"
        if context == "ddk" and not header.startswith("ddk/"):
            return "new: an SDK device header measured after ntddk.h"
        return "new: enumeration member" if name in enums else "new: macro the compiler now evaluates"
    if old == [new]:
        return None
    ints = [int(v) for v in old if INTEGER.match(v)]
    if INTEGER.match(new):
        n = int(new)
        if len(old) > 1:
            if n in ints:
                return "one line per name: precedence kept one of the old values"
            if any((v - n) % (1 << 32) == 0 for v in ints):
                return "one line per name, written as a signed 32-bit Long"
            return "one line per name: value of the own header's context, none of the old ones"
        if not ints:
            return "text now computed by the compiler (sizeof, FIELD_OFFSET, casts, _IOW, enum references)"
        o = ints[0]
        if (o - n) % (1 << 32) == 0 and 2**31 <= o < 2**32:
            return "32-bit value written as a signed Long (was in [2^31, 2^32))"
        if (o - n) % (1 << 32) == 0:
            return "same 32 bits, other 64-bit extension (the type is 32 bits wide)"
        return "value of the name's own header context differs"
    if len(old) > 1 and new in old:
        return "one line per name: precedence kept one of the old texts"
    if any(folded(v) == folded(new) for v in old):
        return "string kept byte for byte (blanks inside the literal no longer folded)"
    return "text changed"


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    old, new = read(sys.argv[1]), read(sys.argv[2])
    enums = set()
    measured = {}
    unreached = frozenset()
    defined = None
    if len(sys.argv) > 3:
        with open(os.path.join(sys.argv[3], "unreached-headers.txt")) as f:
            unreached = frozenset(line.strip() for line in f if line.strip())
        defined = defining_headers()
        prov = os.path.join(sys.argv[3], "provenance.txt")
        with open(prov) as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if len(parts) > 3 and parts[3] == "enum":
                    enums.add(parts[0])
                if len(parts) > 2:
                    measured[parts[0]] = (parts[1], parts[2])
    twice = [n for n, v in new.items() if len(v) > 1]
    counts = defaultdict(list)
    for name in sorted(set(old) | set(new)):
        values = new.get(name)
        c = cause(name, old.get(name), values[0] if values else None, enums, unreached, defined, measured)
        if c:
            counts[c].append((name, old.get(name), values[0] if values else None))
    print(f"old: {sum(map(len, old.values()))} lines, {len(old)} names; "
          f"new: {sum(map(len, new.values()))} lines, {len(new)} names; names on two lines in new: {len(twice)}")
    for c, items in sorted(counts.items(), key=lambda kv: -len(kv[1])):
        print(f"{len(items):7d}  {c}")
        for name, o, n in items[:4]:
            o = "|".join(o) if o else "-"
            print(f"           {name}: {o[:60]} -> {n[:60] if n else '-'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
