#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer, or when wire cutting and milling
include each other.

    python3 scripts/check_layers.py [ROOT]

The layers, lowest first: platform, core, model, kernel, view, engine, drafting (the drawing
commands and the contour tracer), cam (what wire cutting and milling share, over the traced
outline), the other subsystems (annotation, wirecut, milling, exchange, output, script, each with
its forms), app, tools. A folder includes from its own layer and the layers below it. Tests, benchmarks and fuzz
targets stand above everything and are not checked."""
import re
import sys
from pathlib import Path

LAYERS = [
    ["platform"],
    ["core"],
    ["model"],
    ["kernel"],
    ["view"],
    ["engine"],
    ["drafting"],
    ["cam"],
    ["annotation", "wirecut", "milling", "exchange", "output", "script"],
    ["app"],
    ["tools"],
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
# Subsystems of one layer that must not include each other.
APART = {("milling", "wirecut"), ("wirecut", "milling")}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def problems(root: Path):
    for folder in RANK:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp") or "node_modules" in path.parts:
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                match = INCLUDE.match(line)
                if not match or match.group(1) not in RANK:
                    continue
                target = match.group(1)
                where = f"{path.relative_to(root)}:{number}"
                if RANK[target] > RANK[folder]:
                    yield f"{where}: {folder} includes the higher layer {target}: {line.strip()}"
                elif (folder, target) in APART:
                    yield f"{where}: {folder} includes {target}: {line.strip()}"


def main() -> int:
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    found = list(problems(root))
    for problem in found:
        print(problem)
    print(f"layers: {len(found)} upward include(s)" if found else "layers: every include points down")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
