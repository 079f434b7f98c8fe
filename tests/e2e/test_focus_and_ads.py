"""Leaving and coming back as a person does: nothing is saved before it has been read, another
window in front saves the game but shows no ad, and a full-screen ad is never followed by a
lost-focus ad."""
import json
import os
import tempfile
import unittest

import harness
from test_one_outcome import drag, dumps_every, lift_of, line_prefs
from test_screens import lost_game_prefs

ADS = None  # the built-in stand-in: ads fill after 1 s and close by themselves after 3 s
AFTER_START_AD = 420  # the start-up's ad (from frame 161 or so) has closed by then


def shown(doc):
    """The interstitials shown so far, by their placement's event key."""
    return [e.split("_full__")[0] for e in doc["analytics"]["firebase"]
            if e.endswith("_full__show_success")]


def away(frame, back_after=4):
    return [{"frame": frame, "focus": False}, {"frame": frame + back_after, "focus": True}]


def play(frames, script, prefs, settings=ADS):
    return harness.run("--headless", "--frames", str(frames), "--seed", "5", "--dump-state",
                       prefs=prefs, script=script, settings=settings)[1]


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


class ReplayHandsBackAnEmptyBoard(unittest.TestCase):
    def test_play_and_saves_after_a_menu_replay_find_no_cell_of_the_old_game(self):
        # The clean-up sweeps from the bottom left; the top-right cells empty last.
        grid = [{"coordX": x, "coordY": y, "type": 3} for x, y in ((7, 7), (6, 7), (7, 6), (5, 7))]
        prefs = {"int": {"prefs_shown_tutorial": 1, "prefs_rated_5_stars": 1},
                 "string": {"prefs_board_saved_data": json.dumps({"grid": grid})}}
        script = [{"frame": 600, "click": "MenuPauseButton"},
                  {"frame": 660, "click": "MenuReplayButton"}] + dumps_every(660, 900, 1)
        docs = play(901, script, prefs, settings={"ad_fill": 0})
        playing = [d for d in docs if d["frame"] > 662 and d["state"] == "Playing"]
        self.assertTrue(playing)
        for doc in playing:
            self.assertEqual(doc["board"], {}, f"frame {doc['frame']}")


class NoAdAfterAnAd(unittest.TestCase):
    def test_a_return_during_an_interstitial_never_brings_the_lost_focus_ad(self):
        lift = lift_of([drag(AFTER_START_AD, 0, (0, 0))], lost_game_prefs(), settings=ADS)
        lose = [drag(AFTER_START_AD, 0, (0, 0))]
        # The game-over ad is up from 170 frames after the losing drop for 3 s.
        cases = [
            ("start-up ad, closed by the player", harness.TUTORIAL_DONE,
             away(200, 10) + [{"frame": 250, "click": "AdClose"}], ["gohome"]),
            ("start-up ad, closing while the player is away", harness.TUTORIAL_DONE,
             away(200, 200), ["gohome"]),
            ("start-up ad, two leaves under it", harness.TUTORIAL_DONE,
             away(200) + away(230) + [{"frame": 260, "click": "AdClose"}], ["gohome"]),
            ("game-over ad, closed by the player", lost_game_prefs(),
             lose + away(lift + 200, 10) + [{"frame": lift + 260, "click": "AdClose"}],
             ["gohome", "gameover"]),
            ("an ordinary return in play shows it", harness.TUTORIAL_DONE, away(500),
             ["gohome", "backtoground"]),
            # Back, and away again in the frame its ad comes up: the next return finds the
            # same ad on screen, and no second one follows it.
            ("a leave in the frame the lost-focus ad comes up", harness.TUTORIAL_DONE,
             away(500, 1) + away(501, 1), ["gohome", "backtoground"]),
            # The ad takes the press of home that lands as it comes up: no home ad after it.
            ("home tapped as the lost-focus ad comes up", harness.TUTORIAL_DONE,
             [{"frame": 440, "click": "MenuPauseButton"}] + away(500, 0) +
             [{"frame": 500, "tap": "MenuHomeButton"}], ["gohome", "backtoground"]),
        ]
        for name, prefs, script, ads in cases:
            with self.subTest(name):
                self.assertEqual(shown(play(800, script, prefs)[-1]), ads)

    def test_a_leave_during_the_start_up_brings_no_lost_focus_ad(self):
        # Ads load 10 s after they are asked for, one at a time: the start-up's comes too late
        # to be shown, and the lost-focus ad is ready from frame 1800 on.
        slow = {"ad_latency_seconds": 10}
        cases = (("back during the start-up", away(300, 100), []),
                 ("back once the game has started", away(300, 1600), []),
                 ("an ordinary leave", away(1850, 50), ["backtoground"]))
        for name, script, ads in cases:
            with self.subTest(name):
                self.assertEqual(shown(play(2000, script, harness.TUTORIAL_DONE, slow)[-1]), ads)

    def test_nothing_opens_behind_an_interstitial(self):
        # The pause button always works, but not through a full-screen ad: a press that
        # reaches it as the ad comes up (pressed by name here) opens no menu behind it.
        script = [{"frame": 200, "click": "MenuPauseButton"}, {"frame": 203, "dump": True}]
        doc = play(204, script, harness.TUTORIAL_DONE)[0]
        self.assertEqual(doc["ads"]["showing"], "FIRST_ENTER_IN_GAME")
        self.assertFalse(doc["screens"]["pauseMenu"])

    def test_a_return_around_the_end_of_a_losing_placement_gives_only_the_game_over_ad(self):
        lift = lift_of([drag(AFTER_START_AD, 0, (0, 0))], lost_game_prefs(), settings=ADS)
        # In the placement, the grey-out, the ad, the slide and the game-over screen coming in.
        for delay in (1, 10, 19, 60, 150, 175, 190, 250, 300):
            with self.subTest(delay=delay):
                script = [drag(AFTER_START_AD, 0, (0, 0))] + away(lift + delay)
                docs = play(lift + 900, script, lost_game_prefs())
                self.assertEqual(shown(docs[-1]), ["gohome", "gameover"])
                self.assertTrue(docs[-1]["screens"]["gameOver"])

    def test_a_return_during_a_flow_shows_its_ad_once_when_the_flow_has_settled(self):
        lift = lift_of([drag(AFTER_START_AD, 0, (0, 0))], line_prefs(), settings=ADS)
        placing = [drag(AFTER_START_AD, 0, (0, 0))]
        pause = {"frame": lift - 30, "click": "MenuPauseButton"}
        # Home at 500 (its own ad is up until 700), play at 760: the home screen leaves until
        # 880, then the board slides back in for 0.5 s.
        resuming = [{"frame": 500, "click": "MenuHomeButton"},
                    {"frame": 760, "click": "HomePlayButton"}]
        # Each case: the input; the first frame at which the lost-focus ad may show; and the
        # score and state when it shows.
        cases = (("one return in a placement", placing + away(lift + 2), lift, (11, "Playing")),
                 ("two returns", placing + away(lift + 2) + away(lift + 10), lift,
                  (11, "Playing")),
                 ("away when it settles", placing + away(lift + 2) + away(lift + 10, 150),
                  lift + 160, (11, "Playing")),
                 ("with the menu's replay held", placing + [pause] + away(lift + 2) +
                  [{"frame": lift + 5, "click": "MenuReplayButton"}], lift, (0, "Playing")),
                 ("the home screen leaving", resuming + away(780), 905, (0, "Playing")))
        for name, script, earliest, (score, state) in cases:
            with self.subTest(name):
                docs = play(lift + 500, script + dumps_every(lift, lift + 500, 1), line_prefs())
                self.assertEqual(shown(docs[-1])[-1:], ["backtoground"])
                self.assertEqual(shown(docs[-1]).count("backtoground"), 1)
                first = next(d for d in docs if d["ads"]["showing"] == "LOST_FOCUS")
                self.assertGreaterEqual(first["frame"], earliest)
                # Shown once the row has broken and scored, the held replay has run or the
                # board is back: the flow is over.
                self.assertEqual((first["score"], first["state"]), (score, state))
                self.assertFalse(any(first["screens"].values()), first["screens"])


class AnotherWindowInFront(unittest.TestCase):
    def test_it_saves_the_game_in_progress_and_shows_no_ad(self):
        lift = lift_of([drag(AFTER_START_AD, 0, (4, 4))], line_prefs(), settings=ADS)
        for name, at in (("at rest", lift + 60), ("while the block lands", lift + 2)):
            with self.subTest(name):
                script = [drag(AFTER_START_AD, 0, (4, 4)), {"frame": at, "keyboardFocus": False},
                          {"frame": lift + 60, "dump": True}]
                doc = play(lift + 61, script, line_prefs())[0]
                saved = doc["prefs"]
                self.assertEqual(json.loads(saved["string"]["prefs_board_saved_data"]),
                                 doc["board"], "the board with the placed block")
                self.assertEqual(saved["int"]["prefs_last_score"], 1)
                tray = json.loads(saved["string"]["prefs_block_saved_data"])
                self.assertEqual([b["id"] for b in tray["blocks"]], ["", "Block_1", "Block_1"])
                self.assertEqual(shown(doc), ["gohome"], "not a leave: no lost-focus ad")

    def test_a_held_block_goes_home_and_play_goes_on(self):
        script = [{"frame": AFTER_START_AD, "drag": {"slot": 0, "cell": [4, 4], "rest": 100}},
                  {"frame": AFTER_START_AD + 60, "keyboardFocus": False},
                  {"frame": AFTER_START_AD + 200, "drag": {"slot": 1, "cell": [6, 6]}},
                  {"frame": AFTER_START_AD + 300, "dump": True}]
        doc = play(AFTER_START_AD + 301, script, line_prefs())[0]
        self.assertEqual(doc["placedBlockCount"], 1, "the held block was let go, the next placed")
        self.assertIn({"coordX": 6, "coordY": 6, "type": 3}, doc["board"]["grid"])
        self.assertEqual(shown(doc), ["gohome"])


if __name__ == "__main__":
    harness.setup()
    unittest.main()
