#!/usr/bin/env python3
"""Fails when a library under src/ includes the headers of a library it does not link directly
(reaching it through another's link line). Reads a configured build folder: CMake's file API for
each target's sources, its graphviz output for the direct links.

    scripts/check-links.py build
"""
import glob
import json
import os
import re
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
query = os.path.join(build, ".cmake", "api", "v1", "query")
os.makedirs(query, exist_ok=True)
open(os.path.join(query, "codemodel-v2"), "a").close()
# One graph of our own targets: per-target files would be named after link groups (the static
# gRPC archives), longer than a file name may be.
with open(os.path.join(build, "CMakeGraphVizOptions.cmake"), "w") as options:
    options.write("set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
with tempfile.TemporaryDirectory() as tmp:
    dot_file = os.path.join(tmp, "links.dot")
    subprocess.run(["cmake", build, f"--graphviz={dot_file}"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    dot = open(dot_file).read()

reply = sorted(glob.glob(os.path.join(build, ".cmake", "api", "v1", "reply", "codemodel-v2-*.json")), key=os.path.getmtime)[-1]
model = json.load(open(reply))
sources, owner = {}, {}
for entry in model["configurations"][0]["targets"]:
    target = json.load(open(os.path.join(os.path.dirname(reply), entry["jsonFile"])))
    paths = [s["path"] if os.path.isabs(s["path"]) else os.path.join(root, s["path"]) for s in target.get("sources", [])]
    paths = [os.path.normpath(p) for p in paths if p.startswith(root) and not p.startswith(build)]
    sources[target["name"]] = paths
    for p in paths:
        if p.endswith(".h"):
            owner.setdefault(p, target["name"])

names = {m.group(1): m.group(2) for m in re.finditer(r'"(node\d+)" \[ label = "([^"]+)"', dot)}
links = {}
for m in re.finditer(r'"(node\d+)" -> "(node\d+)"', dot):
    links.setdefault(names[m.group(1)], set()).add(names[m.group(2)])

include = re.compile(r'#include "([^"]+)"')
failed = False
for name, paths in sorted(sources.items()):
    if not any(p.startswith(os.path.join(root, "src") + os.sep) for p in paths):
        continue
    used = set()
    for p in paths:
        for m in include.finditer(open(p, errors="ignore").read()):
            for base in (os.path.dirname(p), os.path.join(root, "src")):
                header = os.path.normpath(os.path.join(base, m.group(1)))
                if header in owner and owner[header] != name:
                    used.add(owner[header])
                    break
    missing = used - links.get(name, set())
    if missing:
        failed = True
        print(f"{name} includes, but does not link: {' '.join(sorted(missing))}")
print("link lines of src/: each library links what it includes" if not failed else "")
sys.exit(1 if failed else 0)
