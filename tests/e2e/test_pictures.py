"""Downloaded cross-promotion icons made to cost the game time or memory: each is refused by
both tiles with one log line apiece, or taken as the small picture it is, and 900 frames take
what they take without an icon; a window refuses one and plays on. The pictures are made by
tools/hostile_pictures.py."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

import harness

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
sys.path.insert(0, TOOLS)
from picture_table import Server  # noqa: E402

FRAMES = 900
# What a run may hold above the same run without an icon, and in all (a build without
# sanitizers, whose run without an icon stays far below it).
EXTRA_MB = 40
LIMIT_MB = 200

# picture: the reason both tiles log, or None for a picture that is taken.
EXPECTED = {
    "jpeg_then_svg_20000": "damaged JPEG picture",
    "jpeg_then_svg_circles": "damaged JPEG picture",
    "jpeg_scan_repeated_4096": "picture size 4096x4096 is outside 1 to 512 pixels a side",
    "jpeg_scan_repeated_512": "the JPEG picture has more than 64 scans",
    "png_inflates_2gb": "the image data inflates to more than 40100 bytes",
    "png_4096": "picture size 4096x4096 is outside 1 to 512 pixels a side",
    "png_513": "picture size 513x513 is outside 1 to 512 pixels a side",
    "png_text_bombs": None,
    "good_png_512": None,
    "good_jpeg_512": None,
}


class Pictures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="tilvara-pictures-")
        cls.folder = os.path.join(cls.work, "pictures")
        # Made in a process of their own, so this one stays small beside the game's.
        subprocess.run([sys.executable, os.path.join(TOOLS, "hostile_pictures.py"), cls.folder],
                       check=True, stdout=subprocess.DEVNULL)
        cls.server = Server(cls.folder)

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_each_hostile_picture_is_refused_or_taken_small_within_time_and_memory(self):
        files = {os.path.splitext(name)[0]: name for name in os.listdir(self.folder)}
        self.assertEqual(sorted(files), sorted(EXPECTED))
        code, _, err, base_mb = run_with_peak(self.work, None)
        self.assertEqual(code, 0, err[-2000:])
        for name, reason in EXPECTED.items():
            with self.subTest(picture=name):
                code, doc, err, peak_mb = run_with_peak(self.work, self.server.base + files[name])
                self.assertEqual(code, 0, err[-2000:])
                log = [line for line in doc["log"] if "Game Ads" in line]
                errors = [[line for line in log if f"Load Game Ads {tile} Error:" in line]
                          for tile in (1, 2)]
                widths = [line for line in log if "Game Ads Icon Width:" in line]
                if reason is None:
                    self.assertEqual(errors, [[], []])
                    self.assertEqual(len(widths), 1, log)
                else:
                    for tile_errors in errors:
                        self.assertEqual(len(tile_errors), 1, log)
                        self.assertIn(reason, tile_errors[0])
                    self.assertEqual(widths, [])
                # Nothing but the game's own log lines: no decoder speaks for itself.
                for line in err.splitlines():
                    self.assertRegex(line, r"^[DIWE] ", "a line not of the game's log")
                self.assertLess(peak_mb, base_mb + EXTRA_MB)
                if base_mb < LIMIT_MB / 2:
                    self.assertLess(peak_mb, LIMIT_MB)

    def test_a_window_refuses_a_hostile_icon_and_plays_on(self):
        """The window's path: real-time frames, answers applied when they arrive from the
        worker that decoded them."""
        # No ads: play starts once the start-up's wait for the first one has run out (frame
        # 520 or so); the icons are asked for about then, and the drag comes after.
        icon = self.server.base + "png_inflates_2gb.png"
        code, docs, err = harness.run(
            "--frames", "660", "--seed", "4", "--dump-state", prefs=harness.TUTORIAL_DONE,
            settings={"ad_fill": 0, "game_ads_icon_url": icon},
            script=['{"frame": 570, "drag": {"slot": 1, "cell": [3, 3]}}'], timeout=100)
        self.assertEqual(code, 0, err[-2000:])
        log = [line for line in docs[-1]["log"] if "Game Ads" in line]
        self.assertEqual(len(log), 2, log)
        for line in log:
            self.assertIn("the image data inflates to more than 40100 bytes", line)
        self.assertGreater(docs[-1]["score"], 0, "the drag placed its block")


def run_with_peak(work, url):
    """(exit code, last state document, stderr, peak resident MB) of one run, the peak read
    from the kernel when the game's process is reaped."""
    prefs = os.path.join(work, "prefs.json")
    with open(prefs, "w") as f:
        json.dump(harness.TUTORIAL_DONE, f)
    settings = os.path.join(work, "settings.json")
    with open(settings, "w") as f:
        json.dump({"game_ads_icon_url": url} if url else {}, f)
    data = tempfile.mkdtemp(dir=work)
    out_path = os.path.join(work, "stdout")
    err_path = os.path.join(work, "stderr")
    with open(out_path, "w") as out, open(err_path, "w") as err:
        p = subprocess.Popen([harness.BINARY, "--headless", "--frames", str(FRAMES), "--seed",
                              "1", "--prefs", prefs, "--data-dir", data, "--settings",
                              settings, "--dump-state"],
                             stdout=out, stderr=err, env=harness.environment())
        # A hang guard only: the runs take well under a second.
        timer = threading.Timer(60, p.kill)
        timer.start()
        _, status, usage = os.wait4(p.pid, 0)
        timer.cancel()
        p.returncode = os.waitstatus_to_exitcode(status)
    with open(out_path) as f:
        docs = [json.loads(line) for line in f if line.startswith("{")]
    with open(err_path) as f:
        err_text = f.read()
    return p.returncode, docs[-1] if docs else None, err_text, usage.ru_maxrss / 1024.0


if __name__ == "__main__":
    harness.setup()
    unittest.main()
