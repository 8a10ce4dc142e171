# SPDX-FileCopyrightText: the zuhquiz authors
# SPDX-License-Identifier: MIT

"""The private X server of the window tools: an Xvfb on a display number that
it picks itself, so that runs side by side (and ./test) never collide."""
import os
import select
import subprocess
import sys
import time


def start_xvfb(timeout=10):
    """Starts Xvfb with a 1600x1200 screen; returns the process and its display
    name (":N"). -noreset keeps a keyboard layout set between clients."""
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    try:
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_fd], [], [], timeout)
            chunk = os.read(read_fd, 64) if ready else b""
            if not chunk:
                proc.kill()
                proc.wait()
                sys.exit("Xvfb did not start")
            number += chunk
    finally:
        os.close(read_fd)
    return proc, ":" + number.decode().strip()


def find_window(disp, title, timeout=10):
    """The top window titled `title` (an Xlib display's), waiting for it up to
    `timeout` seconds; None when it does not come. Windows of a few pixels
    (SDL's helpers) are passed over."""
    deadline = time.monotonic() + timeout
    while True:
        stack = [disp.screen().root]
        while stack:
            w = stack.pop()
            try:
                if w.get_wm_name() == title and w.get_geometry().width > 100:
                    return w
                stack.extend(w.query_tree().children)
            except Exception:
                pass
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.05)
