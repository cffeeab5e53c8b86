#!/usr/bin/env python3
"""Checks that every file under src/ includes only headers of its own layer
or of the layers below it.

Layers, from the top: main.cc, cli, each engine (engines/<name>), engines
(with its shared folders options/, commands/, waiting/), then api and
console side by side (neither includes the other), the wire records
(api/datas), mlog, the HTTP transport (http), the JSON codec (json), common.
Engines never include one another. The transport and the JSON codec know
nothing but common: no log, no record, no client. The emulator stands beside
the client and uses api, datas, json, mlog and common only; its own folders
are layers too, from the top: main, server, service, local, model.

Usage: layering_check.py [SOURCE_DIR]; exits 1 and names each offending
include when there is one.
"""
import os
import re
import sys

# Layer -> the layers its files may include (its own is always allowed).
BELOW = {
    "common": set(),
    "mlog": {"common"},
    "json": {"common"},
    "datas": {"json", "mlog", "common"},
    "http": {"common"},
    "console": {"mlog", "common"},
    "api": {"http", "datas", "json", "mlog", "common"},
    "engines": {"api", "http", "datas", "json", "console", "mlog", "common"},
    "engine": {"engines", "api", "http", "datas", "json", "console", "mlog",
               "common"},
    "cli": {"engine", "engines", "api", "http", "datas", "json", "console", "mlog",
            "common"},
    "main": {"cli", "engine", "engines", "api", "http", "datas", "json", "console",
             "mlog", "common"},
}

# The emulator's folders, from the top; each may include those after it
# and the parts of the client the emulator uses.
EMULATOR = ["main", "server", "service", "local", "model"]
EMULATOR_USES = {"api", "datas", "json", "mlog", "common"}
for _i, _name in enumerate(EMULATOR):
    BELOW[f"emulator/{_name}"] = EMULATOR_USES | {
        f"emulator/{lower}" for lower in EMULATOR[_i + 1:]}

# The folders of engines/ that hold what the engines share.
ENGINES_SHARED = {"options", "commands", "waiting"}

# Known violations, as "<file> -> <included header>". Each entry says when
# it goes away.
ALLOWED = set()

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def unit(path):
    """(layer, part) of a path relative to src/; part tells engines apart."""
    parts = path.split("/")
    if len(parts) == 1:
        return ("main", "") if parts[0] == "main.cc" else (None, "")
    top = parts[0]
    if top == "api" and len(parts) > 2 and parts[1] == "datas":
        return "datas", ""
    if top == "engines" and len(parts) > 2:
        if parts[1] in ENGINES_SHARED:
            return "engines", ""
        return "engine", parts[1]
    if top == "emulator":
        layer = "/".join(parts[:2])
        return (layer if len(parts) > 2 and layer in BELOW else None), ""
    if top in BELOW:
        return top, ""
    return None, ""


def violations(src):
    found = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cc", ".inc")):
                continue
            full = os.path.join(root, name)
            path = os.path.relpath(full, src)
            layer, part = unit(path)
            if layer is None:
                found.append(f"{path}: in no layer")
                continue
            with open(full, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    header = match.group(1)
                    if not os.path.exists(os.path.join(src, header)):
                        continue  # beside the file, or not ours
                    target, target_part = unit(header)
                    same = target == layer and target_part == part
                    if same or target in BELOW[layer]:
                        continue
                    if f"{path} -> {header}" in ALLOWED:
                        continue
                    found.append(f"{path}:{number}: includes {header} "
                                 f"({layer} may not include {target})")
    return found


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, "..", "..", "src")
    found = violations(src)
    for line in found:
        print(line)
    print(f"layering: {len(found)} upward includes")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
