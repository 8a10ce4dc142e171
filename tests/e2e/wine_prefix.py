#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The Wine prefix of the Windows program's tests: made once per test run
(making one takes 10-40 s), and its wineserver ended when the run is done.

    wine_prefix.py make DIR    a new prefix in DIR (an old one there is removed)
    wine_prefix.py end DIR     ends the prefix's wineserver and what still runs in it
"""
import os
import shutil
import subprocess
import sys
from pathlib import Path


def environment(prefix):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    return dict(env, WINEPREFIX=str(prefix), WINEDEBUG="-all")


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("make", "end"):
        sys.exit(__doc__)
    prefix = Path(sys.argv[2]).resolve()
    env = environment(prefix)
    quiet = {"env": env, "stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
    if sys.argv[1] == "end":
        if (prefix / "system.reg").exists():
            subprocess.run(["wineserver", "-k"], **quiet)
            subprocess.run(["wineserver", "-w"], **quiet)
        return
    if prefix.exists():
        subprocess.run(["wineserver", "-k"], **quiet)
        shutil.rmtree(prefix)
    prefix.parent.mkdir(parents=True, exist_ok=True)
    # No display: the prefix is made without any window.
    result = subprocess.run(["wineboot", "--init"], env=env, capture_output=True, text=True, timeout=240)
    subprocess.run(["wineserver", "-w"], **quiet)
    if result.returncode or not (prefix / "system.reg").exists():
        sys.exit(f"wine_prefix.py: wineboot failed with status {result.returncode}:\n{result.stderr}")


if __name__ == "__main__":
    main()
