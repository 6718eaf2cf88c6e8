#!/usr/bin/env python3
"""Compares the golden traces with those of a git revision, field by field.

Usage: tests/golden/compare.py [REVISION] (default HEAD). For each trace it says whether it is
the same, the same with fewer fields (each state line the old one's bytes with fields taken
out, as `state FIELD...` gives them), or which fields of which lines changed. Exits 1 when any
trace changed otherwise, so it also checks that narrowing a script's states changed nothing else.
"""
import os
import subprocess
import sys
from collections import Counter

HERE = os.path.dirname(os.path.abspath(__file__))


def fields(line):
    """The top-level fields of a state line, in order, each with its value's exact text."""
    if not (line.startswith("{") and line.endswith("}")):
        return None
    found, depth, start, key, in_string, escaped = [], 0, None, None, False, False
    for at, char in enumerate(line):
        if in_string:
            if escaped:
                escaped = False
            elif char == "\\":
                escaped = True
            elif char == '"':
                in_string = False
                if depth == 1 and key is None and start is None:
                    key = line[key_start + 1:at]
            continue
        if char == '"':
            in_string = True
            key_start = at
        elif char in "{[":
            depth += 1
        elif char in "}]":
            depth -= 1
            if depth == 0 and key is not None:
                found.append((key, line[start:at]))
        elif char == ":" and depth == 1 and start is None:
            start = at + 1
        elif char == "," and depth == 1:
            found.append((key, line[start:at]))
            key, start = None, None
    return found


def old_text(revision, name):
    path = os.path.relpath(os.path.join(HERE, "expected", name), git_root())
    shown = subprocess.run(["git", "show", f"{revision}:{path}"], capture_output=True, text=True)
    return shown.stdout if shown.returncode == 0 else None


def git_root():
    return subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True,
                          cwd=HERE, check=True).stdout.strip()


def compare(old, new):
    """('same' | 'narrowed' | 'changed', what changed)."""
    old_lines, new_lines = old.splitlines(), new.splitlines()
    if len(old_lines) != len(new_lines):
        return "changed", [f"{len(old_lines)} lines before, {len(new_lines)} now"]
    changes, narrowed = [], False
    for number, (before, now) in enumerate(zip(old_lines, new_lines), 1):
        if before == now:
            continue
        was, is_ = fields(before), fields(now)
        if was is None or is_ is None:
            changes.append(f"line {number}")
            continue
        values = dict(was)
        order = [key for key, _ in was]
        kept = [key for key, _ in is_]
        if [key for key in order if key in kept] != kept:
            changes.append(f"line {number}: fields out of order or new")
        for key, value in is_:
            if values.get(key) != value:
                changes.append(f"line {number}: {key}")
        narrowed = True
    if changes:
        return "changed", changes
    return ("narrowed" if narrowed else "same"), []


def main(revision):
    counts, status = Counter(), 0
    for name in sorted(os.listdir(os.path.join(HERE, "expected"))):
        with open(os.path.join(HERE, "expected", name)) as trace:
            new = trace.read()
        old = old_text(revision, name)
        if old is None:
            print(f"{name}: new")
            counts["new"] += 1
            continue
        verdict, changes = compare(old, new)
        counts[verdict] += 1
        if verdict == "changed":
            status = 1
            print(f"{name}: changed: {'; '.join(changes)}")
        elif verdict == "narrowed":
            print(f"{name}: narrowed")
    print(", ".join(f"{count} {verdict}" for verdict, count in sorted(counts.items())))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "HEAD"))
