"""A window whose display fails under it: the X server goes away (an X I/O error), or another
client destroys the game's window (X errors on every request about it). Either ends the game,
but the game in progress is saved first, as a quit saves it."""
import json
import os
import shutil
import subprocess
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

import harness
from test_window import finger, write_json
from xwindow import TOOLS, Display

SETTINGS = {"ad_latency_seconds": 0.1}


def play_until_lost(lose):
    """Closes the first ad, places a block, and once the screen is still calls
    `lose(display, window)`; returns the game's exit code, its standard error, the state
    before the loss and the preference file after it."""
    work = tempfile.mkdtemp(prefix="tilvara-lost-")
    prefs = write_json(work, "prefs.json", harness.TUTORIAL_DONE)
    settings = write_json(work, "settings.json", SETTINGS)
    # After the dump the pause button is pressed: a lost window is noticed at the latest when
    # the next picture is drawn.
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


def server_goes_away(display, window):
    display.server.kill()
    display.server.wait()


def window_destroyed(display, window):
    display.destroy(window)


# name: what happens to the display, what the game says before it ends
CASES = {
    "the_x_server_goes_away": (server_goes_away, r"lost the connection to the X server"),
    "another_client_destroys_the_window":
        (window_destroyed, r"tilvara: the window failed: X error Bad(Window|Drawable)"),
}


@unittest.skipUnless(all(shutil.which(tool) for tool in TOOLS), "needs " + ", ".join(TOOLS))
class DisplayLost(unittest.TestCase):
    def test_a_display_that_fails_leaves_the_game_saved(self):
        with ThreadPoolExecutor(len(CASES)) as pool:
            runs = {name: pool.submit(play_until_lost, lose) for name, (lose, _) in CASES.items()}
        for name, (_, said) in CASES.items():
            with self.subTest(name):
                code, log, state, saved = runs[name].result()
                self.assertEqual(state["placedBlockCount"], 1)
                self.assertEqual(saved["int"].get("prefs_last_score"), state["score"],
                                 "the game in progress is saved")
                self.assertEqual(saved["string"].get("prefs_board_saved_data"),
                                 json.dumps(state["board"], separators=(",", ":")))
                self.assertEqual(code, 1, log[-2000:])
                self.assertRegex(log, said)
                self.assertIn("tilvara: the game in progress was saved", log)


if __name__ == "__main__":
    harness.setup()
    unittest.main()
