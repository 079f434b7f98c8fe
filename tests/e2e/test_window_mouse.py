"""The mouse in a real window under a window manager (openbox on Xvfb), moved and pressed by
xdotool as a person's hand would: a button held down as the window is minimised and let go
while it is away does not cost the first press after the window comes back."""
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

# No ads: a return to the window would show one over the board.
SETTINGS = {"ad_fill": 0}
# Tray slot 1's centre and a point above it on the board, in game pixels (origin bottom left).
SLOT = (360, 215)
BOARD = (360, 665)


@unittest.skipUnless(all(shutil.which(tool) for tool in TOOLS), "needs " + ", ".join(TOOLS))
class MouseAroundAMinimise(unittest.TestCase):
    def test_the_first_drag_after_a_minimise_with_the_button_held_places_its_block(self):
        work = tempfile.mkdtemp(prefix="tilvara-mouse-")
        prefs = write_json(work, "prefs.json", harness.TUTORIAL_DONE)
        settings = write_json(work, "settings.json", SETTINGS)
        script = os.path.join(work, "script.jsonl")
        with open(script, "w") as f:
            # Play starts once the start-up's wait for an ad has run out.
            f.write(json.dumps({"frame": 540, "dump": True}) + "\n")
        display = Display(wm=True)
        try:
            game = subprocess.Popen(
                [harness.BINARY, "--frames", "100000", "--seed", "4", "--prefs", prefs,
                 "--settings", settings, "--data-dir", os.path.join(work, "data"), "--script",
                 script, "--dump-state"],
                env=display.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            try:
                window = display.window()
                state = json.loads(game.stdout.readline())
                self.assertEqual(state["state"], "Playing")
                game_width, game_height = state["safeArea"]["screen"]
                width, height = display.size(window)
                scale = min(width / game_width, height / game_height)
                left = (width - game_width * scale) / 2
                top = (height - game_height * scale) / 2

                def at(point):
                    return ["mousemove", "--window", window, str(round(left + point[0] * scale)),
                            str(round(top + (game_height - point[1]) * scale))]

                def mapped():
                    return "IsViewable" in display.run("xwininfo", "-id", window).stdout

                def xdotool(*argv):
                    display.run("xdotool", *argv)

                # The button goes down on a block, the window is minimised under it, and the
                # button comes up while the window is away.
                xdotool(*at(SLOT))
                xdotool("mousedown", "1")
                time.sleep(0.2)
                xdotool("windowminimize", window)
                display.wait_for(lambda: not mapped(), "minimised window")
                xdotool("mouseup", "1")
                time.sleep(0.2)
                xdotool("windowactivate", window)
                display.wait_for(mapped, "window back")
                time.sleep(0.3)
                # Then a drag from the same block onto the board.
                xdotool(*at(SLOT))
                xdotool("mousedown", "1")
                for i in range(1, 21):
                    point = (SLOT[0], SLOT[1] + (BOARD[1] - SLOT[1]) * i / 20)
                    xdotool(*at(point))
                    time.sleep(0.02)
                # A rest before the release: the block glides after the finger.
                time.sleep(0.6)
                xdotool("mouseup", "1")
                time.sleep(1.0)
                game.send_signal(signal.SIGTERM)
                out, err = game.communicate(timeout=60)
            finally:
                if game.poll() is None:
                    game.kill()
                    game.wait()
        finally:
            display.close()
        self.assertEqual(game.returncode, 0, err[-2000:])
        final = json.loads(out.splitlines()[-1])
        self.assertEqual(final["placedBlockCount"], 1, "the drag after the minimise is taken")


if __name__ == "__main__":
    harness.setup()
    unittest.main()
