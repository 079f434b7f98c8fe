"""A virtual X display (Xvfb) for running the game in a real window without a screen."""
import os
import subprocess


def start_xvfb(screen="1080x1920x24"):
    """Starts Xvfb with one screen of `screen` (WIDTHxHEIGHTxDEPTH); returns the server and
    its display name. Raises RuntimeError when the server ends before naming its display."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                             "-nolisten", "tcp", "-noreset"], pass_fds=[write_end],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            os.close(read_end)
            xvfb.kill()
            xvfb.wait()
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()
