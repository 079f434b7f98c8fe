"""The window build's own path, smoke-tested without a display: SDL's offscreen video driver and
its dummy audio device, real-time frames, the mouse's finger driven by a script. A block is
dragged onto the board, the game is saved on the way out, and a picture comes back."""
import json
import os
import struct
import tempfile
import unittest

import harness


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    return struct.unpack(">II", head[16:24])


class Window(unittest.TestCase):
    def test_a_scripted_session_through_the_window_places_a_block_and_saves_it(self):
        work = tempfile.mkdtemp(prefix="tilvara-window-")
        prefs = os.path.join(work, "prefs.json")
        with open(prefs, "w") as f:
            json.dump({"int": {"prefs_shown_tutorial": 1}}, f)
        shot = os.path.join(work, "shot.png")
        # No ads: play starts once the start-up's wait for the first one has run out (frame
        # 520 or so), and the drag comes after it.
        code, docs, err = harness.run("--frames", "660", "--seed", "4", "--prefs", prefs,
                                      "--dump-state", "--screenshot", shot,
                                      settings={"ad_fill": 0},
                                      script=['{"frame": 570, "drag": {"slot": 1, '
                                              '"cell": [3, 3]}}', '{"frame": 650, "dump": true}'],
                                      timeout=100)
        self.assertEqual(code, 0, err[-2000:])
        self.assertNotIn("did not reach its cell", err)
        placed = docs[0]
        self.assertEqual(placed["state"], "Playing")
        self.assertGreater(placed["score"], 0)
        self.assertEqual(placed["tray"][1]["id"], "")
        with open(prefs) as f:
            saved = json.load(f)
        self.assertEqual(saved["int"].get("prefs_last_score"), placed["score"],
                         "leaving the window saves the game in progress")
        width, height = png_size(shot)
        self.assertGreater(width, 0)
        self.assertGreater(height, width, "the picture is portrait")


if __name__ == "__main__":
    harness.setup()
    unittest.main()
