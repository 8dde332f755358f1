#!/usr/bin/env python3
"""Fails when the includes of src/ point up the layers or run in a loop between folders.

Layers, top to bottom: app, features, engine, themes, services, models, state, utils. A file may
include its own layer and the ones below. A folder is a layer's direct subfolder
(src/services/database, src/features/schedule_view); no two folders may include each other,
directly or round a longer loop. Run it from anywhere: scripts/check-includes.py [src folder].
"""
import re
import sys
from pathlib import Path

LAYERS = ["app", "features", "engine", "themes", "services", "models", "state", "utils"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCES = {".h", ".hpp", ".cpp", ".cc"}


def folder_of(relative: Path) -> str:
    parts = relative.parts
    # A file straight in a layer (src/engine/own_timer.h) is its layer's own folder.
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def read_edges(src: Path):
    """Yields (including file, included file) for every include of one of src/'s own files."""
    for path in sorted(src.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for target in INCLUDE.findall(text):
            # Own includes are written from src/ ("engine/own_timer.h"); others are not ours.
            if Path(target).parts[0] in LAYERS:
                yield path.relative_to(src), Path(target)


def loops(graph):
    """The strongly connected sets of more than one folder (Tarjan), each sorted."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in graph.get(node, ()):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                group.append(top)
                if top == node:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main() -> int:
    src = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    problems = []
    graph, witness = {}, {}
    for source, target in read_edges(src):
        layer, target_layer = source.parts[0], target.parts[0]
        if layer not in LAYERS or target_layer not in LAYERS:
            continue
        if LAYERS.index(target_layer) < LAYERS.index(layer):
            problems.append(f"upward: src/{source} includes {target} ({layer} is below {target_layer})")
        a, b = folder_of(source), folder_of(target)
        if a != b:
            graph.setdefault(a, set()).add(b)
            witness.setdefault((a, b), f"src/{source} -> {target}")
    for group in loops(graph):
        lines = [f"loop between folders: {', '.join(group)}"]
        members = set(group)
        for (a, b), example in sorted(witness.items()):
            if a in members and b in members:
                lines.append(f"    {example}")
        problems.append("\n".join(lines))
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"includes of {src}: no upward arrow, no loop between folders")
    return 0


if __name__ == "__main__":
    sys.exit(main())
