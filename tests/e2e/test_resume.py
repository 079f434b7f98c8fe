"""A game in progress comes back exactly as it was after the app is closed and started again."""
import json
import os
import tempfile
import unittest

import harness


class Resume(unittest.TestCase):
    def test_board_tray_and_score_survive_a_restart(self):
        work = tempfile.mkdtemp()
        prefs = os.path.join(work, "prefs.json")
        data = os.path.join(work, "data")
        with open(prefs, "w") as f:
            json.dump(harness.TUTORIAL_DONE, f)
        script = [{"frame": 900, "drag": {"slot": 0, "cell": [0, 0]}},
                  {"frame": 1000, "drag": {"slot": 1, "cell": [4, 4]}}]
        _, docs, _ = harness.run("--headless", "--frames", "1100", "--seed", "5", "--dump-state",
                                 "--data-dir", data, prefs=prefs, script=script)
        before = docs[-1]
        self.assertEqual(before["placedBlockCount"], 2)
        # Another seed: a tray drawn anew would differ.
        _, docs, _ = harness.run("--headless", "--frames", "900", "--seed", "99", "--dump-state",
                                 "--data-dir", data, prefs=prefs)
        after = docs[-1]
        self.assertEqual(after["state"], "Playing")
        self.assertEqual(after["board"], before["board"])
        self.assertEqual([(s["id"], s["type"]) for s in after["tray"]],
                         [(s["id"], s["type"]) for s in before["tray"]])
        self.assertEqual(after["spawnedCount"], before["spawnedCount"])
        self.assertEqual(after["score"], before["score"])
        self.assertEqual(after["highScore"], before["highScore"])

    def test_a_lost_game_leaves_no_saved_game(self):
        # Every cell filled but a pattern of lone free cells: one single cell fits, then nothing.
        grid = [{"coordX": x, "coordY": y, "type": 1 + (x + y) % 6}
                for x in range(8) for y in range(8) if (x + 3 * y) % 4 != 0]
        tray = {"blocks": [{"id": "Block_1", "type": 3}, {"id": "Block_9", "type": 2},
                           {"id": "Block_9", "type": 4}], "spawnedCount": 30}
        prefs = {"int": {"prefs_shown_tutorial": 1, "prefs_last_score": 700, "prefs_high_score": 900},
                 "string": {"prefs_board_saved_data": json.dumps(grid and {"grid": grid}),
                            "prefs_block_saved_data": json.dumps(tray)}}
        _, docs, _ = harness.run("--headless", "--frames", "900", "--seed", "5", "--dump-state",
                                 prefs=prefs, script=[{"frame": 500, "drag": {"slot": 0, "cell": [0, 0]}}])
        doc = docs[-1]
        self.assertEqual(doc["state"], "Lose")
        self.assertEqual(doc["losingScore"], 701)
        self.assertEqual(doc["prefs"]["string"]["prefs_board_saved_data"], "")
        self.assertEqual(doc["prefs"]["string"]["prefs_block_saved_data"], "")
        self.assertEqual(doc["prefs"]["int"]["prefs_last_score"], 0)
        self.assertEqual(doc["prefs"]["int"]["prefs_high_score"], 900)

    def test_autoplay_plays_game_after_game(self):
        _, docs, _ = harness.run("--headless", "--frames", "36000", "--seed", "2", "--autoplay",
                                 "--dump-state", prefs=harness.TUTORIAL_DONE)
        doc = docs[-1]
        self.assertGreater(doc["highScore"], 0)
        self.assertIn(doc["state"], ("Playing", "Replaying", "Lose"))


if __name__ == "__main__":
    harness.setup()
    unittest.main()
