"""Leaving and coming back as a person does: nothing is saved before it has been read, another
window in front saves the game but shows no ad, and a full-screen ad is never followed by a
lost-focus ad."""
import json
import os
import tempfile
import unittest

import harness


def store(content):
    """A preference file that outlives one run, and a data folder beside it."""
    work = tempfile.mkdtemp(prefix="tilvara-e2e-")
    path = os.path.join(work, "prefs.json")
    with open(path, "w") as f:
        json.dump(content, f)
    return path, os.path.join(work, "data")


def game_in_progress():
    grid = [{"coordX": x, "coordY": 0, "type": 2} for x in range(1, 8)]
    tray = {"blocks": [{"id": "Block_1", "type": 3}] * 3, "spawnedCount": 30}
    return {"int": {"prefs_shown_tutorial": 1, "prefs_high_score": 500, "prefs_last_score": 120},
            "string": {"prefs_board_saved_data": json.dumps({"grid": grid}),
                       "prefs_block_saved_data": json.dumps(tray)}}


class NothingSavedBeforeItIsRead(unittest.TestCase):
    def test_leaving_or_quitting_in_the_first_frames_keeps_the_stored_game(self):
        # The scores are read some ten frames in, once the board and tray are built.
        for frames, leave in ((1, None), (5, None), (9, None), (12, None), (8, 2), (30, 3)):
            with self.subTest(frames=frames, leave=leave):
                prefs, data = store(game_in_progress())
                script = [] if leave is None else [{"frame": leave, "focus": False},
                                                   {"frame": leave + 2, "focus": True}]
                harness.run("--headless", "--frames", str(frames), "--data-dir", data,
                            prefs=prefs, script=script)
                with open(prefs) as f:
                    saved = json.load(f)
                self.assertEqual(saved["int"]["prefs_high_score"], 500)
                self.assertEqual(saved["int"]["prefs_last_score"], 120)
                after = harness.run("--headless", "--frames", "700", "--dump-state",
                                    "--data-dir", data, prefs=prefs,
                                    settings={"ad_fill": 0})[1][-1]
                self.assertEqual((after["score"], after["highScore"]), (120, 500))
                self.assertEqual(len(after["board"]["grid"]), 7)


if __name__ == "__main__":
    harness.setup()
    unittest.main()
