#!/usr/bin/env python3
"""One line on a pass of the test suite, from the JUnit file ctest wrote.

    test-summary.py LABEL RESULTS.xml SECONDS

prints, for instance,
    plain: 1732 tests, 1731 passed, 1 skipped (ViewerWebPage.TitleOfTheCallersBulletinInABrowser: chromium is not on PATH), 93 s
with the failed tests named. A skipped test's reason is the line gtest
writes after its "Skipped" line; tests skipped for the same reason are
counted under it (ctest's list of the tests that did not run names them):
    sanitizers: 1732 tests, 1725 passed, 7 skipped (2: <reason>; 5: <reason>), 213 s
"""
import re
import sys
import xml.etree.ElementTree as ElementTree


def skip_reason(output):
    lines = output.splitlines()
    for number, line in enumerate(lines):
        if re.search(r":\d+: Skipped$", line):
            reason = lines[number + 1].strip() if number + 1 < len(lines) else ""
            if reason and not reason.startswith("[  SKIPPED ]"):
                return reason
    return "no reason given"


def main():
    label, results, seconds = sys.argv[1], sys.argv[2], sys.argv[3]
    cases = ElementTree.parse(results).getroot().iter("testcase")
    passed, failed, skipped = [], [], []
    for case in cases:
        name = case.get("name")
        if case.find("skipped") is not None or case.get("status") == "notrun":
            output = case.findtext("system-out") or ""
            skipped.append((name, skip_reason(output)))
        elif case.find("failure") is not None or case.get("status") == "fail":
            failed.append(name)
        else:
            passed.append(name)
    parts = [f"{len(passed) + len(failed) + len(skipped)} tests", f"{len(passed)} passed"]
    if failed:
        parts.append(f"{len(failed)} failed ({'; '.join(failed)})")
    if skipped:
        reasons = {}
        for name, reason in skipped:
            reasons.setdefault(reason, []).append(name)
        said = [f"{names[0]}: {reason}" if len(names) == 1 else f"{len(names)}: {reason}"
                for reason, names in reasons.items()]
        parts.append(f"{len(skipped)} skipped ({'; '.join(said)})")
    parts.append(f"{seconds} s")
    print(f"{label}: {', '.join(parts)}")


main()
