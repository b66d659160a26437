#!/usr/bin/env python3
"""Tests of scripts/check-floors.py: in a small tree of its own, with a table of six floors,
each include or table fault planted must be reported with its place, and the tree without
one must pass.

    test_check_floors.py [source directory]
"""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(sys.argv.pop(1)) if len(sys.argv) > 1 and Path(sys.argv[1]).is_dir() else \
    Path(__file__).resolve().parents[2]
CHECKER = ROOT / "scripts" / "check-floors.py"

TABLE = """\
| Folder | What it holds | May include |
|---|---|---|
| `ui/` | the layer | nothing |
| `program/` | the records | `ui/` |
| `link/` | the link | `ui/`, `program/` |
| `link/ifpanel/` | its panel | `ui/`, `program/`, `link/` |
| `app/` | the top | `ui/`, `program/`, `link/`, `link/ifpanel/` |
| `tests/` | the tests | everything |
"""

# Each file with the includes it keeps to the table above.
TREE = {
    "docs/architecture.md": "# How it is put together\n\nThe floors:\n\n" + TABLE + "\nMore.\n",
    "docs/maintainer.md": "# Recipes\n\n" + TABLE,
    "ui/userint.h": "#pragma once\n#include <QString>\n",
    "program/panelhandles.h": '#pragma once\n#include "ui/userint.h"\n',
    "link/frame.h": '#pragma once\n#include "program/panelhandles.h"\n',
    "link/frame.cpp": '#include "frame.h"\n#include "link/frame.h"\n#include <vector>\n',
    "link/ifpanel/panel.h": '#pragma once\n#include "link/frame.h"\n#include "../frame.h"\n',
    "app/startup.cpp": '#include "link/ifpanel/panel.h"\n#include "mosquitto.h"\n',
    "tests/startup_test.cpp": '#include "app/startup.h"\n#include "gtest/gtest.h"\n',
    # A build tree and hidden folders are not sources.
    "build/CMakeCache.txt": "",
    "build/ui/moc_userint.cpp": '#include "app/startup.h"\n',
    "build-sanitize/CMakeFiles/3.25.1/CompilerIdCXX/CMakeCXXCompilerId.cpp": '#include "app/startup.h"\n',
    ".cache/ui/userint.h": '#include "app/startup.h"\n',
    "scripts/tool.py": 'print("#include \\"app/startup.h\\"")\n',
}


def Append(path, text):
    return lambda tree: tree.update({path: tree[path] + text})


def Put(path, text):
    return lambda tree: tree.update({path: text})


def Replace(path, old, new):
    def change(tree):
        assert old in tree[path], (path, old)
        tree[path] = tree[path].replace(old, new)
    return change


def BothTables(old, new):
    def change(tree):
        for doc in ("docs/architecture.md", "docs/maintainer.md"):
            Replace(doc, old, new)(tree)
    return change


# (what is planted, how, the line the checker must print)
FAULTS = [
    ("a ground floor includes the top", Append("program/panelhandles.h", '#include "app/startup.h"\n'),
     'program/panelhandles.h:3: program/ includes app/ ("app/startup.h"), which is not beneath '
     "it; program/ may include ui/"),
    ("an include spelled with blanks", Append("ui/userint.h", '  #  include   "link/frame.h"\n'),
     'ui/userint.h:3: ui/ includes link/ ("link/frame.h"), which is not beneath it; ui/ may '
     "include nothing"),
    ("a folder includes its own subfolder's panel",
     Append("link/frame.cpp", '#include "link/ifpanel/panel.h"\n'),
     'link/frame.cpp:4: link/ includes link/ifpanel/ ("link/ifpanel/panel.h")'),
    ("an include found beside the file", Append("link/frame.cpp", '#include "ifpanel/panel.h"\n'),
     'link/frame.cpp:4: link/ includes link/ifpanel/ ("ifpanel/panel.h")'),
    ("an include leaving the folder upward", Append("program/panelhandles.h", '#include "../link/frame.h"\n'),
     'program/panelhandles.h:3: program/ includes link/ ("../link/frame.h")'),
    ("a source in a folder the table lacks", Put("cli/main.cpp", "int main() {}\n"),
     "cli/main.cpp: its folder is not in the table of floors"),
    ("an include of a folder the table lacks",
     lambda tree: tree.update({"cli/README": "", "link/frame.cpp": '#include "cli/output.h"\n'}),
     'link/frame.cpp:1: includes "cli/output.h", whose folder is not in the table of floors'),
    ("the maintainer's table lets more in",
     Replace("docs/maintainer.md", "| `link/` | the link | `ui/`, `program/` |",
             "| `link/` | the link | `ui/`, `program/`, `app/` |"),
     "maintainer.md shows another table of floors than architecture.md: `link/`"),
    ("the maintainer's table lacks a folder",
     Replace("docs/maintainer.md", "| `tests/` | the tests | everything |\n", ""),
     "maintainer.md shows another table of floors than architecture.md: `tests/`"),
    ("a floor includes one above it in the table",
     BothTables("| `ui/` | the layer | nothing |", "| `ui/` | the layer | `program/` |"),
     "architecture.md: `ui/` may include `program/`, which is not in an earlier row"),
    ("a folder with two rows",
     BothTables("| `tests/` | the tests | everything |",
                "| `tests/` | the tests | everything |\n| `ui/` | again | nothing |"),
     "architecture.md: `ui/` has two rows"),
    ("a row that names no folder", BothTables("| `ui/` | the layer | nothing |", "| `ui/` | the layer | none |"),
     "architecture.md:7: 'none' names no folder"),
    ("a row that is not a folder", BothTables("| `app/` | the top |", "| app | the top |"),
     "architecture.md:11: 'app' is not a folder such as `link/`"),
    ("no table at all", Put("docs/architecture.md", "# How it is put together\n"),
     "architecture.md: no table headed '| Folder | What it holds | May include |'"),
]


def Run(tree):
    with tempfile.TemporaryDirectory() as scratch:
        root = Path(scratch)
        for name, text in tree.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text, encoding="utf-8")
        done = subprocess.run([sys.executable, str(CHECKER), "--root", str(root)],
                              capture_output=True, text=True, timeout=30)
        return done.returncode, done.stdout


class Floors(unittest.TestCase):
    def test_a_tree_that_keeps_to_its_table_passes(self):
        code, out = Run(dict(TREE))
        self.assertEqual(code, 0, out)
        self.assertEqual(out, "every include keeps to the 6 floors of docs/architecture.md\n")

    def test_each_planted_fault_is_reported_with_its_place(self):
        for what, plant, expected in FAULTS:
            with self.subTest(what):
                tree = dict(TREE)
                plant(tree)
                code, out = Run(tree)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
                self.assertEqual(len(out.splitlines()), 1, out)


if __name__ == "__main__":
    unittest.main()
