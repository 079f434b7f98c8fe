"""The screens around the board, pressed as a player would: game over, quit, home, sound."""
import json
import os
import tempfile
import unittest

import harness

NO_ADS = {"ad_fill": 0}


def lost_game_prefs():
    grid = [{"coordX": x, "coordY": y, "type": 1 + (x + y) % 6}
            for x in range(8) for y in range(8) if (x + 3 * y) % 4 != 0]
    tray = {"blocks": [{"id": "Block_1", "type": 3}, {"id": "Block_9", "type": 2},
                       {"id": "Block_9", "type": 4}], "spawnedCount": 30}
    return {"int": {"prefs_shown_tutorial": 1, "prefs_last_score": 700, "prefs_high_score": 900},
            "string": {"prefs_board_saved_data": json.dumps({"grid": grid}),
                       "prefs_block_saved_data": json.dumps(tray)}}


class Screens(unittest.TestCase):
    def test_game_over_back_toggles_quit_and_yes_quits_with_scores_stored(self):
        script = [{"frame": 700, "drag": {"slot": 0, "cell": [0, 0]}},
                  {"frame": 1000, "dump": True},
                  {"frame": 1010, "key": "back"}, {"frame": 1080, "dump": True},
                  {"frame": 1090, "key": "back"}, {"frame": 1160, "dump": True},
                  {"frame": 1170, "key": "back"}, {"frame": 1240, "click": "QuitYesButton"}]
        code, docs, _ = harness.run("--headless", "--frames", "2000", "--dump-state",
                                    prefs=lost_game_prefs(), script=script, settings=NO_ADS)
        self.assertEqual(code, 0)
        over, quit_open, quit_closed, last = docs[0], docs[1], docs[2], docs[-1]
        self.assertTrue(over["screens"]["gameOver"])
        self.assertEqual(over["losingScore"], 701)
        self.assertTrue(quit_open["screens"]["quit"])
        self.assertFalse(quit_closed["screens"]["quit"])
        self.assertLess(last["frame"], 1300, "yes quits the game at once")
        self.assertIn("Yes_Quit", last["log"] + last["analytics"]["facebook"])
        self.assertEqual(last["prefs"]["int"]["prefs_high_score"], 900)

    def test_game_over_marks_a_new_best_in_the_state_document(self):
        # The lost game scores 701: above a stored best of 700, below one of 900.
        for best, marked in ((700, True), (900, False)):
            prefs = lost_game_prefs()
            prefs["int"]["prefs_last_score"] = 700
            prefs["int"]["prefs_high_score"] = best
            script = [{"frame": 700, "drag": {"slot": 0, "cell": [0, 0]}},
                      {"frame": 1100, "dump": True},
                      {"frame": 1150, "click": "GameOverReplayButton"}, {"frame": 1300, "dump": True}]
            _, docs, _ = harness.run("--headless", "--frames", "1310", prefs=prefs, script=script,
                                     settings=NO_ADS)
            over, replayed = docs[0], docs[1]
            self.assertTrue(over["screens"]["gameOver"])
            self.assertEqual(over["newBest"], marked, best)
            self.assertFalse(replayed["newBest"], "only while the game-over screen shows it")

    def test_replay_from_game_over_brings_a_fresh_board(self):
        # The game-over screen takes presses once its buttons have popped in.
        script = [{"frame": 700, "drag": {"slot": 0, "cell": [0, 0]}},
                  {"frame": 1150, "click": "GameOverReplayButton"}]
        _, docs, _ = harness.run("--headless", "--frames", "1400", "--dump-state",
                                 prefs=lost_game_prefs(), script=script, settings=NO_ADS)
        doc = docs[-1]
        self.assertEqual(doc["state"], "Playing")
        self.assertEqual(doc["board"], {})
        self.assertEqual(doc["score"], 0)
        self.assertEqual(doc["spawnedCount"], 3)

    def test_home_and_back_keeps_the_game_and_sound_off_sticks(self):
        work = tempfile.mkdtemp()
        prefs = os.path.join(work, "prefs.json")
        with open(prefs, "w") as f:
            json.dump(harness.TUTORIAL_DONE, f)
        script = [{"frame": 600, "drag": {"slot": 0, "cell": [0, 0]}},
                  {"frame": 700, "dump": True},
                  {"frame": 710, "click": "MenuPauseButton"},
                  {"frame": 760, "click": "MenuSoundButton"},
                  {"frame": 800, "click": "MenuHomeButton"}, {"frame": 1050, "dump": True},
                  {"frame": 1100, "click": "HomePlayButton"}, {"frame": 1250, "dump": True}]
        _, docs, _ = harness.run("--headless", "--frames", "1260", "--data-dir",
                                 os.path.join(work, "d"), prefs=prefs, script=script,
                                 settings=NO_ADS)
        before, home, back = docs[0], docs[1], docs[2]
        self.assertTrue(home["screens"]["home"])
        self.assertFalse(back["screens"]["home"])
        self.assertEqual(back["board"], before["board"])
        self.assertEqual(back["score"], before["score"])
        self.assertFalse(back["soundOn"])
        self.assertEqual(back["prefs"]["int"]["prefs_sound_switch"], 0)

    def test_a_save_that_fails_shows_its_notice_at_the_top_for_a_few_seconds(self):
        """Saves into a data folder that is a file fail from the first one: the strip near the
        top says so in its light orange text, and is gone six seconds later. A game whose
        saves work shows no such strip."""
        work = tempfile.mkdtemp(prefix="tilvara-notice-")
        blocked = os.path.join(work, "not-a-folder")
        with open(blocked, "w") as f:
            f.write("a file where the data folder should be")
        ok = os.path.join(work, "data")
        for data, frames, shown in ((blocked, 200, True), (blocked, 420, False), (ok, 200, False)):
            shot = os.path.join(work, "shot.png")
            _, docs, _ = harness.run("--headless", "--frames", str(frames), "--seed", "1",
                                     "--data-dir", data, "--screenshot", shot, "--dump-state")
            self.assertEqual(docs[-1]["saveError"], "Not a directory" if data == blocked else None)
            width, height, pixels = harness.png_rgb(shot)
            # The notice's text colour (#FFD6A0), counted in the band from a tenth to a quarter
            # of the picture's height.
            lit = 0
            for y in range(height // 10, height // 4):
                row = pixels[y * width * 3:(y + 1) * width * 3]
                for i in range(0, len(row), 3):
                    r, g, b = row[i], row[i + 1], row[i + 2]
                    lit += abs(r - 255) < 20 and abs(g - 214) < 20 and abs(b - 160) < 25
            label = f"{'saves fail' if data == blocked else 'saves work'}, frame {frames}"
            if shown:
                self.assertGreater(lit, 1000, label)
            else:
                self.assertLess(lit, 50, label)


if __name__ == "__main__":
    harness.setup()
    unittest.main()
