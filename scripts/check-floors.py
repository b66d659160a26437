#!/usr/bin/env python3
"""Checks that every folder includes only the folders beneath it.

The folders stand on floors: the user-interface layer, the parameter set and the program's
shared records at the ground, the sensor link above them, the panels above the link, the
program's start-up at the top. A folder may include only what the table of floors lets it.
The table is the one in docs/architecture.md (the first table headed
"| Folder | What it holds | May include |"); docs/maintainer.md shows the same table, and
the two must agree on every folder and what it may include.

The table starts at the ground: a folder may include only folders of earlier rows, so the
table can hold no cycle. "everything" lets a folder (the tests, the benchmarks) include
any other.

Usage: check-floors.py [--root DIR]
Exit code 0 when every include keeps to the table, 1 with one line per fault otherwise.
"""

import argparse
import os
import re
import sys
from pathlib import Path

HEADER = re.compile(r"^\|\s*Folder\s*\|\s*What it holds\s*\|\s*May include\s*\|\s*$")
FOLDER = re.compile(r"`([A-Za-z0-9_./-]+)/`")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
EVERYTHING = "*"
SOURCE_SUFFIXES = (".cpp", ".h")


def ReadTable(path):
    """The table of floors in a document: [(folder, allowed set or EVERYTHING)], bottom-up.

    Raises ValueError with the reason when the document has no such table or a row cannot
    be read."""
    lines = path.read_text(encoding="utf-8").splitlines()
    start = next((i for i, line in enumerate(lines) if HEADER.match(line)), None)
    if start is None:
        raise ValueError(f"{path.name}: no table headed '| Folder | What it holds | May include |'")
    rows = []
    for number, line in enumerate(lines[start + 2:], start + 3):
        if not line.startswith("|"):
            break
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 3:
            raise ValueError(f"{path.name}:{number}: a row of the table has {len(cells)} cells, not 3")
        folder = FOLDER.fullmatch(cells[0])
        if not folder:
            raise ValueError(f"{path.name}:{number}: '{cells[0]}' is not a folder such as `link/`")
        if cells[2] == "everything":
            allowed = EVERYTHING
        elif cells[2] == "nothing":
            allowed = frozenset()
        else:
            allowed = frozenset(FOLDER.findall(cells[2]))
            if not allowed:
                raise ValueError(f"{path.name}:{number}: '{cells[2]}' names no folder "
                                 "(folders as `ui/`, or 'nothing' or 'everything')")
        rows.append((folder.group(1), allowed))
    if not rows:
        raise ValueError(f"{path.name}: the table of floors has no rows")
    return rows


def TableFaults(name, rows):
    """What makes a table unusable: a folder twice, or one that may include a folder that
    is not in an earlier row."""
    faults = []
    seen = []
    for folder, allowed in rows:
        if folder in seen:
            faults.append(f"{name}: `{folder}/` has two rows")
        if allowed is not EVERYTHING:
            for other in sorted(allowed):
                if other not in seen:
                    faults.append(f"{name}: `{folder}/` may include `{other}/`, which is not "
                                  "in an earlier row (the table starts at the ground)")
        seen.append(folder)
    return faults


def FolderOf(path, folders):
    """The folder of the table that holds a path ("link/ifpanel/x.h" -> "link/ifpanel"),
    the deepest one that fits; None when no folder of the table holds it."""
    best = None
    for folder in folders:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def SourceFiles(root):
    """The sources of the tree, as paths from root: every .cpp and .h outside hidden folders
    and build trees (a folder that holds a CMakeCache.txt, or a CMakeFiles folder: one
    still being configured, as the test command's second build is while the first one's
    tests run, has its compiler checks' sources there before its cache)."""
    for top in sorted(os.listdir(root)):
        base = root / top
        if top.startswith(".") or not base.is_dir() or (base / "CMakeCache.txt").exists() \
                or (base / "CMakeFiles").exists():
            continue
        for directory, subdirs, files in os.walk(base):
            subdirs[:] = sorted(d for d in subdirs if not d.startswith(".") and d != "CMakeFiles")
            for file in sorted(files):
                if file.endswith(SOURCE_SUFFIXES):
                    yield (Path(directory) / file).relative_to(root).as_posix()


def IncludeFaults(root, rows):
    """One line for every include that leaves what its folder may include, and for every
    source outside the folders of the table."""
    allowed = dict(rows)
    folders = list(allowed)
    tops = {p.name for p in root.iterdir() if p.is_dir()}
    faults = []
    for source in SourceFiles(root):
        own = FolderOf(source, folders)
        if own is None:
            faults.append(f"{source}: its folder is not in the table of floors")
            continue
        text = (root / source).read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            # As the compiler looks: beside the including file first, then from the top.
            beside = os.path.normpath(os.path.join(os.path.dirname(source), name))
            target = beside if (root / beside).is_file() else os.path.normpath(name)
            if "/" not in target or target.startswith("../"):
                continue  # a file of the folder itself, or outside the tree
            other = FolderOf(target, folders)
            if other is None:
                if target.split("/")[0] in tops:
                    faults.append(f"{source}:{number}: includes \"{name}\", whose folder is "
                                  "not in the table of floors")
                continue
            may = allowed[own]
            if other == own or may is EVERYTHING or other in may:
                continue
            listed = ", ".join(f"{f}/" for f in folders if f in may) or "nothing"
            faults.append(f"{source}:{number}: {own}/ includes {other}/ (\"{name}\"), which is "
                          f"not beneath it; {own}/ may include {listed}")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent)
    args = parser.parse_args()
    root = args.root.resolve()
    try:
        rows = ReadTable(root / "docs" / "architecture.md")
        shown = ReadTable(root / "docs" / "maintainer.md")
    except (OSError, ValueError) as error:
        print(error)
        return 1
    faults = TableFaults("architecture.md", rows)
    if dict(shown) != dict(rows) or len(shown) != len(rows):
        differing = sorted(set(dict(rows).items()) ^ set(dict(shown).items()),
                           key=lambda item: item[0])
        names = sorted({f"`{folder}/`" for folder, _ in differing}) or ["the order of rows"]
        faults.append("maintainer.md shows another table of floors than architecture.md: "
                      + ", ".join(names))
    if not faults:
        faults = IncludeFaults(root, rows)
    for fault in faults:
        print(fault)
    if not faults:
        print(f"every include keeps to the {len(rows)} floors of docs/architecture.md")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
