#!/usr/bin/env python3
"""Checks that every include of the system's code runs to its own folder or
to a folder below it.

The floors, from the ground up, are FLOORS below; the README's
"Architecture" section lists the same folders in the same order, and the
self-test fails when the two part. A file's floor is its top-level folder.

- A file of the system includes only its own folder and the folders below
  it: never a folder above, nor testing/ or tools/.
- A test file (a name with "Test" in it: *Test.cpp, *TestSupport*.h,
  *TestFixture.h) may also include testing/. Cross-folder tests live in
  testing/, which the check leaves alone, as it does tools/.

Usage:
  check_layering.py [ROOT]      check the tree at ROOT (default: the checkout)
  check_layering.py --self-test check the check on small trees of its own

Prints each upward include as `file:line -> header` and exits 1 when there
is one.
"""

import io
import os
import re
import sys
import tempfile

# The floors from the ground up. Keep the README's "Architecture" section in
# the same order.
FLOORS = [
    "platform",
    "foundation",
    "services",
    "host",
    "graphics",
    "panes",
    "plugin",
    "windows",
    "grid",
    "cells",
    "formula",
    "sheet",
    "document",
    "routines",
    "entry",
]

# Folders beside the floors: test support, which test files may include, and
# the build's tools and resource sources, which nothing of the system may.
TEST_SUPPORT = "testing"
OUTSIDE = {"tools", "resources"}

SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def is_test_file(name):
    return "Test" in name


def source_files(root):
    """Yields (relative path, floor) for every source file on a floor."""
    for floor in FLOORS:
        top = os.path.join(root, floor)
        for folder, subfolders, files in os.walk(top):
            subfolders.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, root), floor


def upward_includes(root):
    """The includes that break the floors, as (file, line, header, why)."""
    rank = {floor: place for place, floor in enumerate(FLOORS)}
    found = []
    for path, floor in source_files(root):
        test = is_test_file(os.path.basename(path))
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                header = match.group(1)
                if "/" not in header:
                    continue  # beside the file, or made by the build
                target = header.split("/", 1)[0]
                if target in rank:
                    if rank[target] > rank[floor]:
                        found.append((path, number, header, "test" if test else ""))
                elif target == TEST_SUPPORT and not test:
                    found.append((path, number, header, "test support"))
                elif target in OUTSIDE:
                    found.append((path, number, header, "outside the system"))
    return found


def check(root, out=sys.stdout):
    found = upward_includes(root)
    for path, number, header, why in found:
        note = f"  ({why})" if why else ""
        print(f"{path}:{number} -> {header}{note}", file=out)
    if found:
        files = len({path for path, _, _, _ in found})
        print(f"{len(found)} upward includes in {files} files; the floors, from the ground up: "
              + ", ".join(FLOORS), file=out)
        return 1
    return 0


def readme_floors(root):
    """The folders the README's Architecture section lists, in its order."""
    floors = []
    inside = False
    with open(os.path.join(root, "README.md"), encoding="utf-8") as readme:
        for line in readme:
            if line.startswith("## "):
                inside = line.strip() == "## Architecture"
                continue
            match = re.match(r"^\d+\. `([a-z]+)/`", line) if inside else None
            if match:
                floors.append(match.group(1))
    return floors


# --- self-test --------------------------------------------------------------------------


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


def self_test(checkout):
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)

    # A tree that keeps the floors passes.
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, {
            "platform/core/A.h": "#pragma once\n",
            "foundation/B.h": '#include "platform/core/A.h"\n',
            "foundation/B.cpp": '#include "foundation/B.h"\n#include "Local.h"\n',
            "services/CTest.cpp": '#include "testing/HostSession.h"\n#include "foundation/B.h"\n',
            "testing/Cross.cpp": '#include "routines/Z.h"\n',
        })
        log = io.StringIO()
        expect(check(root, log) == 0, "a sound tree fails: " + log.getvalue())

    # Each kind of fault is named by file and line.
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, {
            "platform/A.h": '#pragma once\n#include "foundation/B.h"\n',
            "foundation/B.cpp": '// comment\n#include "foundation/B.h"\n#include "host/C.h"\n',
            "foundation/strings/BTest.cpp": '#include "services/D.h"\n',
            "graphics/E.cpp": '#include "testing/HostSession.h"\n',
            "cells/F.cpp": '  #  include "tools/rescomp/Lexer.h"\n',
        })
        log = io.StringIO()
        expect(check(root, log) == 1, "a tree with upward includes passes")
        text = log.getvalue()
        for line in [
            "platform/A.h:2 -> foundation/B.h\n",
            "foundation/B.cpp:3 -> host/C.h\n",
            "foundation/strings/BTest.cpp:1 -> services/D.h  (test)\n",
            "graphics/E.cpp:1 -> testing/HostSession.h  (test support)\n",
            "cells/F.cpp:1 -> tools/rescomp/Lexer.h  (outside the system)\n",
        ]:
            expect(line in text, "missing from the report: " + line.strip() + "\n" + text)
        expect("5 upward includes in 5 files" in text, "wrong summary:\n" + text)

    # The README lists the floors in the check's order.
    listed = readme_floors(checkout)
    expect(listed == FLOORS, f"the README's Architecture lists {listed}, the check {FLOORS}")

    for failure in failures:
        print("self-test: " + failure)
    if not failures:
        print("self-test passed")
    return 1 if failures else 0


def main(argv):
    checkout = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    if len(argv) > 1 and argv[1] == "--self-test":
        return self_test(checkout)
    root = argv[1] if len(argv) > 1 else checkout
    return check(root)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
