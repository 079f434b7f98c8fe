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


@unittest.skipUnless(all(shutil.which(tool) for tool in TOOLS), "needs " + ", ".join(TOOLS))
class WindowSizes(unittest.TestCase):
    def play(self, display, change, *extra):
        """Runs a session in a window: the player closes the first ad and drags a block while
        `change(window)` grows, shrinks or maximises the window. Once the screen is still,
        what the window shows must be the final picture letterboxed into its size."""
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
        with open(os.path.join(work, "stderr.txt"), "w+") as err:
            game = subprocess.Popen(
                [harness.BINARY, "--frames", str(LAST_FRAME), "--seed", "4", "--prefs", prefs,
                 "--settings", settings, "--data-dir", os.path.join(work, "data"), "--script",
                 script_path, "--dump-state", "--screenshot", shot, *extra],
                env=display.env, stdout=subprocess.PIPE, stderr=err, text=True)
            try:
                window = display.window()
                change(window)
                line = game.stdout.readline()
                self.assertTrue(line, "the game ended before its still frame")
                state = json.loads(line)
                size = display.size(window)
                width, height, on_screen = display.pixels(window, shown)
                game.stdout.read()
                code = game.wait(timeout=60)
            finally:
                if game.poll() is None:
                    game.kill()
                    game.wait()
            err.seek(0)
            log = err.read()
        self.assertEqual(code, 0, log[-2000:])
        self.assertNotIn("X Error", log)
        self.assertEqual(state["placedBlockCount"], 1, "the drag after the change is taken")
        self.assertEqual((width, height), size)
        keep = os.environ.get("TILVARA_WINDOW_SHOTS")
        if keep:
            os.makedirs(keep, exist_ok=True)
            save_png(os.path.join(keep, f"{self.id().split('.')[-1]}.png"), width, height,
                     on_screen)
        self.assert_letterboxed(on_screen, width, height, shot)
        return size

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

    def test_growing_then_shrinking_a_window_without_a_window_manager(self):
        display = Display(wm=False)
        try:
            def change(window):
                # Wider and taller than it opened, then narrower and shorter: the first gave
                # an X error, the second a picture drawn too low with the old one above it.
                for size in ((600, 700), (300, 500)):
                    display.run("xdotool", "windowsize", window, str(size[0]), str(size[1]))
                    display.wait_for_size(window, size)
                    time.sleep(0.5)
            self.assertEqual(self.play(display, change), (300, 500))
        finally:
            display.close()

    def test_shrinking_then_maximising_a_window_under_a_window_manager(self):
        display = Display(wm=True)
        try:
            def change(window):
                display.run("xdotool", "windowsize", window, "320", "520")
                display.wait_for_size(window, (320, 520))
                time.sleep(0.5)
                display.run("wmctrl", "-i", "-r", window, "-b",
                            "add,maximized_vert,maximized_horz")
                display.wait_for(lambda: display.size(window)[0] > 1000, "maximised window")
            width, height = self.play(display, change)
            self.assertGreater(width, height, "maximised on a landscape screen")
        finally:
            display.close()

    def test_a_full_screen_window_with_and_without_a_window_manager(self):
        for wm in (False, True):
            with self.subTest(window_manager=wm):
                display = Display(wm=wm)
                try:
                    size = self.play(display, lambda window: None, "--fullscreen")
                    self.assertEqual(size, (1366, 768))
                finally:
                    display.close()


if __name__ == "__main__":
    harness.setup()
    unittest.main()
