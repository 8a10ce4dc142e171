#!/usr/bin/env python3
# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""Runs a command with a private Xvfb of its own as DISPLAY, and passes on
its exit status.

    under_xvfb.py PROGRAM [ARGUMENTS...]
"""
import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tools"))
from xvfb import start_xvfb  # noqa: E402


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    server, display = start_xvfb()
    try:
        env = dict(os.environ, DISPLAY=display)
        env.pop("WAYLAND_DISPLAY", None)
        sys.exit(subprocess.run(sys.argv[1:], env=env).returncode)
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
