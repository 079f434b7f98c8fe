"""A real window on a virtual X display (Xvfb, Mesa's software GL) that the player grows, shrinks,
maximises or puts full screen, with and without a window manager: the game keeps running, and
what the window shows, read back from the display, is the game's picture letterboxed into the
window's new size, with black bars beside it. Set TILVARA_WINDOW_SHOTS=DIR to keep the windows'
pictures there as PNG files."""
import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest
from concurrent.futures import ThreadPoolExecutor

import harness
from test_window import finger, write_json
from xwindow import TOOLS, Display, save_png

# The first interstitial comes quickly and waits for its close button (a window's ads never
# close by themselves); once it is closed the game takes the drag below.
SETTINGS = {"ad_latency_seconds": 0.1}
CLOSE_AD_FRAME = 320
DRAG_FRAME = 340
STILL_FRAME = 430
LAST_FRAME = 470


def session(wm, change, *extra):
    """Runs a session in a window on a display of its own: the player closes the first ad and
    drags a block while `change(display, window)` grows, shrinks or maximises the window.
    Once the screen is still, what the window shows is read back from the display. Returns
    the game's exit code and log, its state then, the window's size and pixels, and the
    final screenshot."""
    work = tempfile.mkdtemp(prefix="tilvara-size-")
    prefs = write_json(work, "prefs.json", harness.TUTORIAL_DONE)
    settings = write_json(work, "settings.json", SETTINGS)
    drag = [(360, 215 + 10 * i) for i in range(45)]
    script = ([{"frame": CLOSE_AD_FRAME, "click": "AdClose"}] + finger(DRAG_FRAME, drag, 10) +
              [{"frame": STILL_FRAME, "dump": True}])
    script_path = os.path.join(work, "script.jsonl")
    with open(script_path, "w") as f:
        f.write("".join(json.dumps(line) + "\n" for line in script))
    shot, shown = os.path.join(work, "shot.png"), os.path.join(work, "shown.xwd")
    display = Display(wm)
    state, size, pixels = None, None, None
    try:
        with open(os.path.join(work, "stderr.txt"), "w+") as err:
            game = subprocess.Popen(
                [harness.BINARY, "--frames", str(LAST_FRAME), "--seed", "4", "--prefs", prefs,
                 "--settings", settings, "--data-dir", os.path.join(work, "data"), "--script",
                 script_path, "--dump-state", "--screenshot", shot, *extra],
                env=display.env, stdout=subprocess.PIPE, stderr=err, text=True)
            try:
                window = display.window()
                if change:
                    change(display, window)
                line = game.stdout.readline()
                if line:
                    state = json.loads(line)
                    size = display.size(window)
                    pixels = display.pixels(window, shown)
                game.stdout.read()
                code = game.wait(timeout=60)
            finally:
                if game.poll() is None:
                    game.kill()
                    game.wait()
            err.seek(0)
            log = err.read()
    finally:
        display.close()
    return code, log, state, size, pixels, shot


def grow_then_shrink(display, window):
    # Wider and taller than it opened, then narrower and shorter: the first gave an X error,
    # the second a picture drawn too low with the old one above it.
    for size in ((600, 700), (300, 500)):
        display.run("xdotool", "windowsize", window, str(size[0]), str(size[1]))
        display.wait_for_size(window, size)
        time.sleep(0.5)


def shrink_then_maximise(display, window):
    display.run("xdotool", "windowsize", window, "320", "520")
    display.wait_for_size(window, (320, 520))
    time.sleep(0.5)
    display.run("wmctrl", "-i", "-r", window, "-b", "add,maximized_vert,maximized_horz")
    display.wait_for(lambda: display.size(window)[0] > 1000, "maximised window")


# name: window manager, what the player does to the window, extra options, whether the size
# it ends at is right
CASES = {
    "grown_then_shrunk_without_a_window_manager":
        (False, grow_then_shrink, (), lambda w, h: (w, h) == (300, 500)),
    # The screen's width, and its height less the window manager's title bar.
    "shrunk_then_maximised_under_openbox":
        (True, shrink_then_maximise, (), lambda w, h: w == 1366 and 700 < h < 768),
    "full_screen_without_a_window_manager":
        (False, None, ("--fullscreen",), lambda w, h: (w, h) == (1366, 768)),
    "full_screen_under_openbox": (True, None, ("--fullscreen",), lambda w, h: (w, h) == (1366, 768)),
}


@unittest.skipUnless(all(shutil.which(tool) for tool in TOOLS), "needs " + ", ".join(TOOLS))
class WindowSizes(unittest.TestCase):
    def test_the_window_shows_the_picture_letterboxed_at_every_size(self):
        # The sessions run side by side, each on its own display: most of their time is the
        # game's real-time frames.
        with ThreadPoolExecutor(len(CASES)) as pool:
            runs = {name: pool.submit(session, wm, change, *extra)
                    for name, (wm, change, extra, _) in CASES.items()}
        for name, (_, _, _, right_size) in CASES.items():
            with self.subTest(name):
                code, log, state, size, pixels, shot = runs[name].result()
                self.assertEqual(code, 0, log[-2000:])
                self.assertNotIn("X Error", log)
                self.assertIsNotNone(state, "the game ended before its still frame")
                self.assertEqual(state["placedBlockCount"], 1, "the drag after the change is taken")
                self.assertTrue(right_size(*size), f"the window ended at {size}")
                width, height, on_screen = pixels
                self.assertEqual((width, height), size)
                keep = os.environ.get("TILVARA_WINDOW_SHOTS")
                if keep:
                    os.makedirs(keep, exist_ok=True)
                    save_png(os.path.join(keep, name + ".png"), width, height, on_screen)
                self.assert_letterboxed(on_screen, width, height, shot)

    def assert_letterboxed(self, on_screen, width, height, shot):
        """The picture in the middle of the window, on whole pixels, and black everywhere else."""
        picture_width, picture_height, picture = harness.png_rgb(shot)
        self.assertTrue(picture_width == width or picture_height == height,
                        f"a {picture_width}x{picture_height} picture fills one side of the "
                        f"{width}x{height} window")
        left, top = (width - picture_width) // 2, (height - picture_height) // 2
        # The picture's corner is rounded to a whole pixel: a half pixel may go either way.
        for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1)):
            x0, y0 = left + dx, top + dy
            if x0 + picture_width > width or y0 + picture_height > height:
                continue
            rows = [on_screen[((y0 + y) * width + x0) * 3:((y0 + y) * width + x0 +
                                                           picture_width) * 3]
                    for y in range(picture_height)]
            if b"".join(rows) == picture:
                break
        else:
            wrong = sum(1 for y in range(picture_height) for x in range(picture_width)
                        if on_screen[((top + y) * width + left + x) * 3:
                                     ((top + y) * width + left + x) * 3 + 3] !=
                        picture[(y * picture_width + x) * 3:(y * picture_width + x) * 3 + 3])
            self.fail(f"the window's middle differs from the picture in {wrong} of "
                      f"{picture_width * picture_height} pixels")
        bars = bytearray(on_screen)
        for y in range(picture_height):
            start = ((y0 + y) * width + x0) * 3
            bars[start:start + picture_width * 3] = bytes(picture_width * 3)
        self.assertEqual(bars.count(0), len(bars), "the bars beside the picture are black")


if __name__ == "__main__":
    harness.setup()
    unittest.main()
