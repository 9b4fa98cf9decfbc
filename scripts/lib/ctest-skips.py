#!/usr/bin/env python3
"""Prints each test that a ctest JUnit file shows as skipped, with the reason
it printed, as "name<TAB>reason" lines (scripts/lib/skips.sh)."""
import re
import sys
import xml.etree.ElementTree as ElementTree

# Where each kind of test says why it skipped: Qt Test's "SKIP   :" line,
# GoogleTest's message after "Skipped", an end-to-end test's "SKIPPED:".
REASONS = [
    re.compile(r"^SKIP   : \S+\(.*?\) (?P<why>.+)$", re.M),
    re.compile(r": Skipped\n(?P<why>.+)$", re.M),
    re.compile(r"SKIPPED: (?P<why>.+)$", re.M),
]


def reason(output):
    for pattern in REASONS:
        found = pattern.search(output)
        if found:
            return found.group("why").strip()
    return "no reason printed"


def main(path):
    for case in ElementTree.parse(path).getroot().iter("testcase"):
        if case.find("skipped") is None:
            continue
        output = case.findtext("system-out") or ""
        print(f"{case.get('name')}\t{reason(output)}")


if __name__ == "__main__":
    main(sys.argv[1])
