"""A real window on a virtual X display (Xvfb, no window manager): another window taking the
keyboard saves the game in progress, so a kill right after (a crash, a power cut) loses
nothing."""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import harness

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from xvfb import start_xvfb  # noqa: E402


def window_of(env, *query):
    """The id of the first window xdotool finds for `query`, waiting up to 10 s for it."""
    for _ in range(100):
        found = subprocess.run(["xdotool", "search", *query], env=env, capture_output=True,
                               text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.1)
    raise AssertionError(f"no window for {query}")


@unittest.skipUnless(all(shutil.which(t) for t in ("Xvfb", "xdotool", "xlogo")),
                     "needs Xvfb, xdotool and xlogo")
class AnotherWindowInFront(unittest.TestCase):
    def test_a_kill_after_another_window_takes_the_keyboard_keeps_the_game(self):
        work = tempfile.mkdtemp(prefix="tilvara-focus-")
        prefs = os.path.join(work, "prefs.json")
        with open(prefs, "w") as f:
            json.dump(harness.TUTORIAL_DONE, f)
        settings = os.path.join(work, "settings.json")
        with open(settings, "w") as f:
            json.dump({"ad_fill": 0}, f)
        script = os.path.join(work, "script.jsonl")
        with open(script, "w") as f:
            # Play starts near frame 520 without ads; a block is placed, then a dump says so.
            f.write('{"frame": 570, "drag": {"slot": 1, "cell": [3, 3]}}\n'
                    '{"frame": 650, "dump": true}\n')
        xvfb, display = start_xvfb()
        logo = None
        try:
            env = dict(harness.environment(window=True), DISPLAY=display)
            env.pop("SDL_VIDEODRIVER")
            with open(os.path.join(work, "stderr.txt"), "w+") as err:
                game = subprocess.Popen(
                    [harness.BINARY, "--frames", "100000", "--seed", "4", "--prefs", prefs,
                     "--settings", settings, "--data-dir", os.path.join(work, "data"),
                     "--script", script, "--dump-state"],
                    env=env, stdout=subprocess.PIPE, stderr=err, text=True)
                played = json.loads(game.stdout.readline())
                with open(prefs) as f:
                    before = json.load(f)
                # The game has the keyboard; then another window takes it, as a click on
                # another program's window does.
                subprocess.run(["xdotool", "windowfocus", "--sync",
                                window_of(env, "--name", "Tilvara")], env=env, check=True,
                               timeout=30)
                logo = subprocess.Popen(["xlogo"], env=env)
                subprocess.run(["xdotool", "windowfocus", "--sync",
                                window_of(env, "--class", "xlogo")], env=env, check=True,
                               timeout=30)
                time.sleep(1.0)  # a few frames of the game's, then it dies at once
                game.send_signal(signal.SIGKILL)
                game.wait(timeout=30)
        finally:
            if logo:
                logo.kill()
                logo.wait()
            xvfb.terminate()
            xvfb.wait()
        self.assertGreater(played["score"], 0)
        self.assertNotIn("prefs_last_score", before["int"], "nothing was saved before")
        with open(prefs) as f:
            saved = json.load(f)
        self.assertEqual(saved["int"].get("prefs_last_score"), played["score"])
        self.assertEqual(json.loads(saved["string"]["prefs_board_saved_data"]), played["board"])


if __name__ == "__main__":
    harness.setup()
    unittest.main()
