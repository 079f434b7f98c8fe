"""The keyboard in a real window under a window manager (openbox on Xvfb), pressed by xdotool as
a person's hands would: a block picked with a number, moved with the arrows (one held down
repeats), dropped with Enter; Escape putting a held block back and then, with nothing held,
opening the rating popup, which Tab and Enter leave again."""
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import harness
from test_window import write_json
from xwindow import TOOLS, Display

SETTINGS = {"ad_fill": 0}


@unittest.skipUnless(all(shutil.which(tool) for tool in TOOLS), "needs " + ", ".join(TOOLS))
class KeysInAWindow(unittest.TestCase):
    def test_keys_pick_move_drop_put_back_and_leave_the_rating_popup(self):
        work = tempfile.mkdtemp(prefix="tilvara-keys-")
        prefs = write_json(work, "prefs.json", harness.TUTORIAL_DONE)
        settings = write_json(work, "settings.json", SETTINGS)
        script = os.path.join(work, "script.jsonl")
        with open(script, "w") as f:
            # Play starts once the start-up's wait for an ad has run out.
            f.write(json.dumps({"frame": 540, "dump": True}) + "\n")
        shots = os.environ.get("TILVARA_KEYS_SHOTS", work)
        shot = os.path.join(work, "snapshot.png")
        display = Display(wm=True)
        try:
            game = subprocess.Popen(
                [harness.BINARY, "--frames", "100000", "--seed", "4", "--prefs", prefs,
                 "--settings", settings, "--data-dir", os.path.join(work, "data"), "--script",
                 script, "--dump-state", "--screenshot", shot],
                env=display.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            try:
                window = display.window()
                self.assertEqual(json.loads(game.stdout.readline())["state"], "Playing")
                display.run("xdotool", "windowactivate", "--sync", window)

                def keys(*names, pause=0.15):
                    for name in names:
                        display.run("xdotool", "key", "--clearmodifiers", name)
                        time.sleep(pause)

                def snapshot(name):
                    game.send_signal(signal.SIGUSR1)
                    doc = json.loads(game.stdout.readline())
                    if shots != work:
                        shutil.copy(shot, os.path.join(shots, name + ".png"))
                    return doc

                keys("2")
                time.sleep(0.5)
                held = snapshot("window-keys-held")
                self.assertEqual(held["keyboard"]["held"], 1)
                start = held["keyboard"]["cell"]
                keys("Left", "Left", "w")
                moved = snapshot("window-keys-moved")
                self.assertEqual(moved["keyboard"]["cell"], [start[0] - 2, start[1] + 1])
                # An arrow held down repeats as the desktop repeats it, to the board's edge.
                display.run("xdotool", "keydown", "Right")
                time.sleep(1.5)
                display.run("xdotool", "keyup", "Right")
                time.sleep(0.2)
                edge = snapshot("window-keys-edge")
                cells = edge["keyboard"]["cells"]
                self.assertEqual(max(x for x, _ in cells), 7, "held Right reached the edge")
                keys("Return")
                time.sleep(1.5)
                placed = snapshot("window-keys-placed")
                self.assertEqual(placed["placedBlockCount"], 1)
                self.assertEqual(sorted([c["coordX"], c["coordY"]]
                                        for c in placed["board"]["grid"]), sorted(cells))
                # Escape with a block held puts it back; with nothing held it is the back key.
                keys("1")
                time.sleep(0.5)
                keys("Escape")
                time.sleep(1.0)
                back = snapshot("window-keys-put-back")
                self.assertIsNone(back["keyboard"]["held"])
                self.assertFalse(back["screens"]["rating"])
                keys("Escape")
                time.sleep(2.5)
                # The ring is up since the keys were used: it starts on Rate now, Tab goes on.
                keys("Tab")
                rating = snapshot("window-keys-rating")
                self.assertTrue(rating["screens"]["rating"])
                self.assertEqual(rating["keyboard"]["focus"], {"button": "RatingLaterButton"})
                keys("Return")
                time.sleep(2.5)
                left = snapshot("window-keys-rating-left")
                self.assertFalse(left["screens"]["rating"])
                self.assertEqual(left["state"], "Playing")
                game.send_signal(signal.SIGTERM)
                out, err = game.communicate(timeout=60)
            finally:
                if game.poll() is None:
                    game.kill()
                    game.wait()
        finally:
            display.close()
        self.assertEqual(game.returncode, 0, err[-2000:])


if __name__ == "__main__":
    harness.setup()
    unittest.main()
