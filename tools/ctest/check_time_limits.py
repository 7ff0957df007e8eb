#!/usr/bin/env python3
"""Fails when a CTest entry of a build has no time limit of its own.

A test that loops must fail with its name within a few times its normal
run, not hold the whole run until CI gives up. The presets' default limit
catches what slips through; this check keeps every entry's own limit in
place as tests are added.

    check_time_limits.py CTEST BUILD_DIR
"""
import json
import subprocess
import sys


def entries_without_limit(listing):
    missing = []
    for test in listing.get("tests", []):
        limits = [p["value"] for p in test.get("properties", []) if p["name"] == "TIMEOUT"]
        if not limits or float(limits[0]) <= 0:
            missing.append(test["name"])
    return missing


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    ctest, build = argv[1], argv[2]
    shown = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                           capture_output=True, text=True, check=True)
    missing = entries_without_limit(json.loads(shown.stdout))
    for name in missing:
        print(f"{name}: no TIMEOUT")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
