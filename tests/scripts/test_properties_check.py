#!/usr/bin/env python3
"""Fails when a test of the build folder given has no label or no time-out, or when a GoogleTest
test runs without the test environment (offscreen windows, the C.UTF-8 locale).

CTest's default time-out is 1500 s: a hung test without its own would cost 25 minutes."""
import json
import subprocess
import sys

MAX_TIMEOUT = 300  # the fuzz tests' budget, the longest any test is given
TEST_ENVIRONMENT = {"QT_QPA_PLATFORM=offscreen", "LC_ALL=C.UTF-8"}


def properties(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def problems(tests):
    found = []
    for test in tests:
        name = test["name"]
        props = properties(test)
        if not props.get("LABELS"):
            found.append(f"{name}: no label")
        timeout = props.get("TIMEOUT")
        if not timeout or float(timeout) <= 0 or float(timeout) > MAX_TIMEOUT:
            found.append(f"{name}: time-out {timeout!r}, not within (0, {MAX_TIMEOUT}] s")
        if "." in name:  # Suite.Name: a discovered GoogleTest test
            missing = TEST_ENVIRONMENT - set(props.get("ENVIRONMENT", []))
            if missing:
                found.append(f"{name}: environment lacks {sorted(missing)}")
    return found


def main():
    build = sys.argv[1]
    out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True,
                         capture_output=True, text=True).stdout
    tests = json.loads(out)["tests"]
    gtests = [t for t in tests if "." in t["name"]]
    if len(gtests) < 100:
        print(f"only {len(gtests)} GoogleTest tests listed: the check would prove nothing")
        return 1
    found = problems(tests)
    for line in found[:50]:
        print(line)
    if found:
        print(f"{len(found)} problems in {len(tests)} tests")
        return 1
    print(f"{len(tests)} tests, each with a label and a time-out")
    return 0


if __name__ == "__main__":
    sys.exit(main())
