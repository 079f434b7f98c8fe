"""A window whose display fails under it: the X server goes away (an X I/O error), or another
client destroys the game's window (X errors on every request about it). Either ends the game,
but the game in progress is saved first, as a quit saves it."""
import json
import os
import shutil
import subprocess
import tempfile
import unittest

import harness
from test_window import finger, write_json
from xwindow import TOOLS, Display

SETTINGS = {"ad_latency_seconds": 0.1}


@unittest.skipUnless(all(shutil.which(tool) for tool in TOOLS), "needs " + ", ".join(TOOLS))
class DisplayLost(unittest.TestCase):
    def play_until_lost(self, lose):
        """Closes the first ad, places a block, and once the screen is still calls
        `lose(display, window)`; returns the game's exit code, its standard error, the state
        before the loss and the preference file after it."""
        work = tempfile.mkdtemp(prefix="tilvara-lost-")
        prefs = write_json(work, "prefs.json", harness.TUTORIAL_DONE)
        settings = write_json(work, "settings.json", SETTINGS)
        # After the dump the pause button is pressed: a lost window is noticed at the latest
        # when the next picture is drawn.
        script = ([{"frame": 320, "click": "AdClose"}] +
                  finger(340, [(360, 215 + 10 * i) for i in range(45)], 10) +
                  [{"frame": 430, "dump": True}, {"frame": 520, "click": "MenuPauseButton"}])
        script_path = os.path.join(work, "script.jsonl")
        with open(script_path, "w") as f:
            f.write("".join(json.dumps(line) + "\n" for line in script))
        display = Display(wm=False)
        try:
            with open(os.path.join(work, "stderr.txt"), "w+") as err:
                game = subprocess.Popen(
                    [harness.BINARY, "--frames", "3000", "--seed", "4", "--prefs", prefs,
                     "--settings", settings, "--data-dir", os.path.join(work, "data"),
                     "--script", script_path],
                    env=display.env, stdout=subprocess.PIPE, stderr=err, text=True)
                try:
                    window = display.window()
                    state = json.loads(game.stdout.readline())
                    lose(display, window)
                    code = game.wait(timeout=60)
                finally:
                    if game.poll() is None:
                        game.kill()
                        game.wait()
                err.seek(0)
                log = err.read()
        finally:
            display.close()
        with open(prefs) as f:
            saved = json.load(f)
        return code, log, state, saved

    def assert_saved(self, state, saved):
        self.assertEqual(state["placedBlockCount"], 1)
        self.assertEqual(saved["int"].get("prefs_last_score"), state["score"])
        self.assertEqual(saved["string"].get("prefs_board_saved_data"),
                         json.dumps(state["board"], separators=(",", ":")))

    def test_a_display_that_goes_away_leaves_the_game_saved(self):
        def lose(display, window):
            display.server.kill()
            display.server.wait()
        code, log, state, saved = self.play_until_lost(lose)
        self.assert_saved(state, saved)
        self.assertEqual(code, 1, log[-2000:])
        self.assertIn("lost the connection to the X server", log)
        self.assertIn("the game in progress was saved", log)

    def test_a_window_destroyed_by_another_client_leaves_the_game_saved(self):
        code, log, state, saved = self.play_until_lost(
            lambda display, window: display.destroy(window))
        self.assert_saved(state, saved)
        self.assertEqual(code, 1, log[-2000:])
        self.assertRegex(log, r"tilvara: the window failed: X error Bad(Window|Drawable)")
        self.assertIn("the game in progress was saved", log)


if __name__ == "__main__":
    harness.setup()
    unittest.main()
