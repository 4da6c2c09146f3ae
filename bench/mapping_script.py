#!/usr/bin/env python3
"""msgveil's conversion loop over a shared mapping, drawing nothing: the benchmark's
reference for a script.  Usage: mapping_script.py CONTROL-FILE /PUBLIC|/PRIVATE"""
import mmap
import sys

RECORD, STATUS_PASSED_OVER, PRIVACY = 128, 1, 118
privacy = 2 if sys.argv[2].upper().lstrip('/-').startswith('PUB') else 1
with open(sys.argv[1], 'r+b') as control:
    mapping = mmap.mmap(control.fileno(), 0)
    # Record 0 is the header; a piece shorter than a record at the end is none.
    for at in range(RECORD, len(mapping) - RECORD + 1, RECORD):
        if mapping[at] != STATUS_PASSED_OVER and mapping[at + PRIVACY] != privacy:
            mapping[at + PRIVACY] = privacy
    # What was stored is on the medium before the script says it is done.
    mapping.flush()
    mapping.close()
