"""--check: the game checks its own rules after every frame and ends once it has settled."""
import unittest

import harness


class Check(unittest.TestCase):
    def test_a_sound_game_passes_and_ends_once_settled_after_the_last_input(self):
        script = [{"frame": 400, "drag": {"slot": 0, "cell": [0, 0]}},
                  {"frame": 500, "focus": False}, {"frame": 520, "focus": True},
                  {"frame": 600, "drag": {"slot": 1, "cell": [4, 4]}},
                  {"frame": 700, "key": "back"}]
        code, docs, err = harness.run("--headless", "--check", "--frames", "5000", "--seed", "4",
                                      "--dump-state", prefs=harness.TUTORIAL_DONE,
                                      script=script, settings={"ad_fill": 0}, check=False)
        self.assertEqual(code, 0, err[-2000:])
        self.assertNotIn("check failed", err)
        doc = docs[-1]
        self.assertGreaterEqual(doc["placedBlockCount"], 1)
        # Settled (the rating popup at rest over the board) well before the frame limit.
        self.assertTrue(doc["screens"]["rating"])
        self.assertLess(doc["frame"], 1000)

    def test_a_block_the_keys_hold_where_they_put_it_is_at_rest(self):
        # The player picks a block by keys, moves it and walks away: it waits for Enter.
        script = [{"frame": 560, "key": "2"}, {"frame": 580, "key": "left"}]
        code, docs, err = harness.run("--headless", "--check", "--frames", "5000", "--seed", "4",
                                      "--dump-state", prefs=harness.TUTORIAL_DONE,
                                      script=script, settings={"ad_fill": 0}, check=False)
        self.assertEqual(code, 0, err[-2000:])
        doc = docs[-1]
        self.assertEqual(doc["keyboard"]["held"], 1)
        self.assertLess(doc["frame"], 1000)

    def test_a_broken_rule_stops_the_run_with_one_line_and_exit_4(self):
        # The script plants a preview on an empty cell with no block held.
        script = [{"frame": 600, "plant": "preview"}, {"frame": 900, "key": "back"}]
        code, docs, err = harness.run("--headless", "--check", "--frames", "2000", "--seed", "4",
                                      "--dump-state", prefs=harness.TUTORIAL_DONE,
                                      script=script, settings={"ad_fill": 0}, check=False)
        self.assertEqual(code, 4, err[-2000:])
        lines = [l for l in err.splitlines() if "check failed" in l]
        self.assertEqual(len(lines), 1, lines)
        self.assertRegex(lines[0], r"^tilvara: check failed at frame 600: preview left: cell "
                                   r"\(\d, \d\) shows a preview and no block is held$")
        self.assertEqual(docs, [], "a broken rule ends the run before its state document")

    def test_the_checks_run_headless_only(self):
        code, _, err = harness.run("--check", check=False)
        self.assertEqual(code, 2)
        self.assertIn("--check", err)


if __name__ == "__main__":
    harness.setup()
    unittest.main()
