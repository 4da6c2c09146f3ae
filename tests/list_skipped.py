#!/usr/bin/env python3
"""Says which tests of the last ctest run skipped and why.

ctest counts a skipped test as passed and a whole, shuffled run with skips in
it as passed, so a run without the superuser would look like a full one.
This reads ctest's log of the last run (Testing/Temporary/LastTest.log in
the build tree) and lists every GoogleTest test that skipped, once, under
the reason it gave, and every other ctest test that ctest marked skipped.

Usage: tests/list_skipped.py BUILD_DIRECTORY
"""

import os
import re
import sys

BLOCK_START = re.compile(r"^\d+/\d+ Testing: (?P<name>.+)$")
COMMAND = re.compile(r'^Command: "(?P<program>[^"]+)"')
SKIP_PLACE = re.compile(r"^\S+:\d+: Skipped$")
SKIPPED_TEST = re.compile(r"^\[  SKIPPED \] (?P<test>\S+) \(\d+ ms\)$")
CTEST_SKIPPED = re.compile(r"^Skip regular expression found in output|^Test Skipped|"
                           r"^SKIP_RETURN_CODE=")

# What make test never runs, whatever the machine.
NEVER_HERE = "the Windows build's tests under wine run only with make windows-test"


def blocks(log):
    """(ctest name, lines) of every test in the log."""
    name, lines = None, []
    for line in log:
        line = line.rstrip("\n")
        start = BLOCK_START.match(line)
        if start:
            if name is not None:
                yield name, lines
            name, lines = start.group("name"), []
        elif name is not None:
            lines.append(line)
    if name is not None:
        yield name, lines


def skips_in(lines):
    """(program, test, reason) of every GoogleTest test that skipped in one block.

    GoogleTest writes the place of the skip, its message, then the test's
    SKIPPED line; a skip in a suite's set-up comes before the SKIPPED line of
    each of its tests."""
    program = "?"
    reason, in_message = None, False
    found = []
    for line in lines:
        command = COMMAND.match(line)
        if command:
            program = os.path.basename(command.group("program"))
            continue
        if SKIP_PLACE.match(line):
            reason, in_message = [], True
            continue
        skipped = SKIPPED_TEST.match(line)
        if skipped:
            text = " ".join(part for part in reason or [] if part) or "no reason given"
            found.append((program, skipped.group("test"), text))
            in_message = False
            continue
        if in_message:
            if line.startswith("[") or line == "Google Test trace:":
                in_message = False
            else:
                reason.append(line.strip())
    return program, found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    path = os.path.join(sys.argv[1], "Testing", "Temporary", "LastTest.log")
    try:
        with open(path, encoding="utf-8", errors="replace") as log:
            by_reason = {}
            seen = set()
            for name, lines in blocks(log):
                program, found = skips_in(lines)
                if not found and any(CTEST_SKIPPED.match(line) for line in lines):
                    found = [(program, name, "ctest marked it skipped; see " + path)]
                for program_name, test, reason in found:
                    if (program_name, test) not in seen:
                        seen.add((program_name, test))
                        by_reason.setdefault(reason, []).append(program_name + " " + test)
    except OSError as error:
        print("list_skipped: no log of the last run: " + str(error), file=sys.stderr)
        return 1

    print()
    if not seen:
        print("Skipped: none; every test ran in full.")
    else:
        print("Skipped: %d test%s did not run in full, so this was not a full run:"
              % (len(seen), "" if len(seen) == 1 else "s"))
        for reason, tests in sorted(by_reason.items()):
            print("  %s (%d):" % (reason, len(tests)))
            for test in sorted(tests):
                print("    " + test)
    print("Not part of make test: " + NEVER_HERE + ".")
    return 0


if __name__ == "__main__":
    sys.exit(main())
