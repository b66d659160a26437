#!/usr/bin/env python3
"""Fails when a test of the suite has no time-out of its own.

A test without one would hold the whole suite for CTest's default of 25 minutes when it
hangs. Reads what CTest itself knows about every test (GoogleTest cases included, listed
from their executables) in the given build directory.

    check_test_timeouts.py <ctest> <build directory>
"""
import json
import subprocess
import sys


def main() -> int:
    ctest, build = sys.argv[1], sys.argv[2]
    listing = subprocess.run([ctest, "--show-only=json-v1", "--test-dir", build],
                             check=True, capture_output=True, text=True, timeout=240)
    tests = json.loads(listing.stdout)["tests"]
    missing = []
    for test in tests:
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        if not props.get("TIMEOUT"):
            missing.append(test["name"])
    if not tests:
        print("CTest lists no tests in", build)
        return 1
    for name in missing:
        print("no TIMEOUT:", name)
    if not missing:
        print("every test has a time-out")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
