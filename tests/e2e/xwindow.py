"""A virtual X display (Xvfb) for the window tests, with a window manager on it or not, the X
tools run against it, and the game's window found and read back from it."""
import ctypes
import os
import struct
import subprocess
import sys
import time
import zlib

import harness
from test_window import xwd_rgb

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from xvfb import start_xvfb  # noqa: E402

# A laptop's screen: the game opens portrait in the middle of it.
SCREEN = "1366x768x24"
# What the tests run besides the game.
TOOLS = ("Xvfb", "xwd", "xwininfo", "xdotool", "openbox", "wmctrl")


def save_png(path, width, height, rgb):
    rows = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                                  0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class Display:
    """An Xvfb server, with openbox on it when `wm` is set, and the X tools run against it."""

    def __init__(self, wm):
        self.server, self.name = start_xvfb(SCREEN)
        self.env = dict(harness.environment(window=True), DISPLAY=self.name)
        self.env.pop("SDL_VIDEODRIVER")
        self.wm = None
        if wm:
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.wait_for(lambda: self.run("wmctrl", "-m", check=False).returncode == 0,
                          "the window manager")

    def run(self, *argv, check=True):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=30,
                              check=check)

    def wait_for(self, ready, what, seconds=30):
        deadline = time.monotonic() + seconds
        while not ready():
            if time.monotonic() > deadline:
                raise AssertionError(f"no {what} after {seconds} s")
            time.sleep(0.05)

    def window(self):
        """The game's window, once it is on the screen."""
        found = []

        def shown():
            found[:] = self.run("xdotool", "search", "--onlyvisible", "--name", "^Tilvara$",
                                check=False).stdout.split()
            return bool(found)
        self.wait_for(shown, "game window")
        return found[0]

    def size(self, window):
        info = self.run("xwininfo", "-id", window).stdout
        return (int(info.split("Width:")[1].split()[0]), int(info.split("Height:")[1].split()[0]))

    def wait_for_size(self, window, size):
        self.wait_for(lambda: self.size(window) == size, f"window of {size}")

    def pixels(self, window, path):
        self.run("xwd", "-id", window, "-silent", "-out", path)
        return xwd_rgb(path)

    def destroy(self, window):
        """Destroys the window from another client, as any client of the server may."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        display = ctypes.c_void_p(x11.XOpenDisplay(self.name.encode()))
        x11.XDestroyWindow(display, ctypes.c_ulong(int(window)))
        x11.XSync(display, 0)
        x11.XCloseDisplay(display)

    def close(self):
        if self.wm:
            self.wm.terminate()
            self.wm.wait()
        self.server.terminate()
        self.server.wait()
