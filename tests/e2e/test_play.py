"""The playable game end to end: start-up, a scripted drag, determinism."""
import unittest

import harness


class Play(unittest.TestCase):
    def start(self, frames=900, seed=7, **kw):
        _, docs, _ = harness.run("--headless", "--frames", str(frames), "--seed", str(seed),
                                 "--dump-state", prefs=harness.TUTORIAL_DONE, **kw)
        return docs[-1]

    def test_start_up_reaches_play_with_three_blocks_and_is_deterministic(self):
        first = self.start()
        self.assertEqual(first["state"], "Playing")
        self.assertEqual(first["taskState"], "Idle")
        self.assertEqual(first["board"], {})
        self.assertTrue(all(slot["id"] for slot in first["tray"]))
        self.assertEqual(self.start()["tray"], first["tray"])
        self.assertGreaterEqual(len(first["blockKinds"]), 19)

    def test_scripted_drag_places_the_first_element_on_the_cell(self):
        doc = self.start(frames=1000, script=[{"frame": 900, "drag": {"slot": 0, "cell": [2, 3]}}])
        tray_before = self.start()["tray"][0]
        cells = {(e["coordX"], e["coordY"]) for e in doc["board"]["grid"]}
        expected = {(2 + dx, 3 + dy) for dx, dy in tray_before["cells"]}
        self.assertEqual(cells, expected)
        self.assertEqual(doc["score"], len(expected))
        self.assertEqual(doc["tray"][0]["id"], "")
        self.assertEqual(doc["placedBlockCount"], 1)

    def test_closing_saves_the_game_in_progress(self):
        doc = self.start(frames=1000, script=[{"frame": 900, "drag": {"slot": 0, "cell": [0, 0]}}])
        saved = doc["prefs"]["string"]
        self.assertEqual(saved["prefs_board_saved_data"].replace(" ", ""),
                         __import__("json").dumps(doc["board"], separators=(",", ":")))
        self.assertIn('"spawnedCount":3', saved["prefs_block_saved_data"])


if __name__ == "__main__":
    harness.setup()
    unittest.main()
