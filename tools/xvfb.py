"""The private X server of the window tools: an Xvfb on a display number that
it picks itself, so that runs side by side (and ./test) never collide."""
import os
import select
import subprocess
import sys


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
