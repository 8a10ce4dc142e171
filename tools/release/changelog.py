#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Writes the Debian package's changelog (data/changelog) from CHANGELOG.md,
every released version of it, newest first.

    tools/release/changelog.py           write data/changelog
    tools/release/changelog.py --check   fail, with the difference, where it does not agree
"""
import argparse
import datetime
import difflib
import re
import sys
import textwrap
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
# The package's maintainer, as CPACK_PACKAGE_CONTACT names it.
MAINTAINER = "zuhquiz authors <info@zuh.example>"
WIDTH = 79


def sections(markdown):
    """(version, date, [(heading, [item, ...]), ...]) for each released version."""
    released = []
    current = None
    for line in markdown.splitlines():
        if line.startswith("## "):
            match = re.fullmatch(r"## (\d+\.\d+\.\d+) \((\d{4}-\d{2}-\d{2})\)", line)
            if not match and line != "## Unreleased":
                raise SystemExit(f"CHANGELOG.md: '{line}' is neither '## Unreleased' nor '## X.Y.Z (YYYY-MM-DD)'")
            current = (match.group(1), match.group(2), []) if match else None
            if current:
                released.append(current)
        elif current is None:
            continue
        elif line.startswith("### "):
            current[2].append((line[4:], []))
        elif line.startswith("- "):
            if not current[2]:
                raise SystemExit(f"CHANGELOG.md: {current[0]} has an item before its first '### ' heading")
            current[2][-1][1].append(line[2:])
        elif line.startswith("  ") and current[2] and current[2][-1][1]:
            current[2][-1][1][-1] += " " + line.strip()
        elif line.strip():
            raise SystemExit(f"CHANGELOG.md: '{line}' is no heading or item of {current[0]}")
    return released


def debian_changelog(markdown):
    entries = []
    for version, date, groups in sections(markdown):
        lines = [f"zuhquiz ({version}) unstable; urgency=medium", ""]
        for heading, items in groups:
            lines.append(f"  * {heading}:")
            for item in items:
                lines += textwrap.wrap(item.replace("`", ""), WIDTH, initial_indent="    - ",
                                       subsequent_indent="      ", break_on_hyphens=False)
        day = datetime.date.fromisoformat(date)
        # Named in English whatever the locale, as Debian's date format asks.
        weekday = "Mon Tue Wed Thu Fri Sat Sun".split()[day.weekday()]
        month = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()[day.month - 1]
        lines += ["", f" -- {MAINTAINER}  {weekday}, {day.day:02} {month} {day.year} 00:00:00 +0000"]
        entries.append("\n".join(lines) + "\n")
    return "\n".join(entries)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    wanted = debian_changelog((ROOT / "CHANGELOG.md").read_text(encoding="utf-8"))
    target = ROOT / "data" / "changelog"
    if not args.check:
        target.write_text(wanted, encoding="utf-8")
        return 0
    present = target.read_text(encoding="utf-8")
    if present == wanted:
        return 0
    sys.stdout.writelines(difflib.unified_diff(present.splitlines(True), wanted.splitlines(True),
                                               "data/changelog", "from CHANGELOG.md"))
    print("data/changelog does not agree with CHANGELOG.md: run tools/release/changelog.py", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
