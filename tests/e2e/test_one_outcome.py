"""One outcome at a time: a tap, the back key or a focus change that meets a placement, a
slide, a tutorial step change or a full-screen ad never runs a second flow on top of it."""
import json
import os
import tempfile
import unittest

import harness
from test_screens import lost_game_prefs

NO_ADS = {"ad_fill": 0}
EXCLUSIVE = ("home", "gameOver", "rating", "quit", "pauseMenu", "leaderboard")


def drag(frame, slot, cell, **kw):
    return {"frame": frame, "drag": dict({"slot": slot, "cell": list(cell)}, **kw)}


def line_prefs():
    """Row 0 full but for (0, 0); three single cells offered, so a drop there breaks the row
    and the game goes on."""
    grid = [{"coordX": x, "coordY": 0, "type": 2} for x in range(1, 8)]
    tray = {"blocks": [{"id": "Block_1", "type": 3}] * 3, "spawnedCount": 30}
    return {"int": {"prefs_shown_tutorial": 1, "prefs_rated_5_stars": 1},
            "string": {"prefs_board_saved_data": json.dumps({"grid": grid}),
                       "prefs_block_saved_data": json.dumps(tray)}}


def dumps_every(start, stop, step=5):
    return [{"frame": f, "dump": True} for f in range(start, stop, step)]


def run(frames, script, prefs, settings=NO_ADS, **kw):
    return harness.run("--headless", "--frames", str(frames), "--seed", "5", "--dump-state",
                       prefs=prefs, script=script, settings=settings, **kw)[1]


def lift_of(script, prefs, settings=NO_ADS):
    """The frame in which the drag of `script` (its first action) lifts and is accepted."""
    start = script[0]["frame"]
    docs = run(start + 121, script + dumps_every(start, start + 120, 1), prefs, settings)
    # A dump's "frame" counts the frames completed: the script's frame + 1.
    return next(d["frame"] - 1 for d in docs if d["placedBlockCount"] > 0)


class ScreenRules(unittest.TestCase):
    def assertNeverTwoScreens(self, docs):
        # A full-screen ad may stand over the screen the game shows; the game's own screens
        # are up one at a time.
        for doc in docs:
            up = [name for name in EXCLUSIVE if doc["screens"].get(name)]
            if up in (["gameOver", "quit"], ["home", "leaderboard"], ["gameOver", "leaderboard"]):
                continue  # a popup over the screen that opened it
            self.assertLessEqual(len(up), 1, f"frame {doc['frame']}: {up} up together")
            if doc["screens"]["gameOver"]:
                self.assertEqual(doc["state"], "Lose", f"frame {doc['frame']}")


def with_ints(prefs, **ints):
    prefs = json.loads(json.dumps(prefs))
    prefs["int"].update(ints)
    return prefs


class PressesDuringAFlow(ScreenRules):
    """Each press made while a flow is under way, and what becomes of it: carried out at once
    ("now"), kept until the flow settles ("waits"), or dropped ("never")."""

    def test_each_press_works_waits_or_is_ignored(self):
        unrated = with_ints(line_prefs(), prefs_high_score=50)
        del unrated["int"]["prefs_rated_5_stars"]
        rated = with_ints(unrated, prefs_rated_5_stars=1)
        lost = with_ints(lost_game_prefs(), prefs_rated_5_stars=1)
        lift = lift_of([drag(800, 0, (0, 0))], rated)
        lose_lift = lift_of([drag(700, 0, (0, 0))], lost)
        placing = [drag(800, 0, (0, 0)), {"frame": 740, "click": "MenuPauseButton"}]
        homing = [{"frame": 800, "click": "MenuHomeButton"}]
        losing = [drag(700, 0, (0, 0))]
        game_over_in = lose_lift + 230  # the game-over screen comes in from 201 frames on

        def up(name):
            return lambda doc: doc["screens"][name]

        def sound_off(doc):
            return not doc["soundOn"]

        def replaying(doc):
            return doc["state"] == "Replaying" or (doc["placedBlockCount"] == 0 and
                                                   doc["board"] == {})

        def home_left(doc):
            return not doc["screens"]["home"]

        def game_over_left(doc):
            return doc["state"] != "Lose"

        # (press, during, prefs, script before it, its frame, a frame at which a press carried
        # out at once would show and a kept one would not (the flow still runs), what the
        # press does, and when). The line placement settles 75 frames after the lift; the
        # leaderboard opens some 57 frames after it is asked for, a slide 30.
        cases = [
            ("MenuPauseButton", "a placement", unrated, [drag(800, 0, (0, 0))], lift + 3,
             lift + 6, up("pauseMenu"), "now"),
            ("MenuSoundButton", "a placement", unrated, placing, lift + 3, lift + 6, sound_off,
             "now"),
            ("back, rated", "a placement", rated, [drag(800, 0, (0, 0))], lift + 3, lift + 6,
             up("pauseMenu"), "now"),
            ("back, not rated", "a placement", unrated, [drag(800, 0, (0, 0))], lift + 3,
             lift + 60, up("rating"), "waits"),
            ("MenuReplayButton", "a placement", unrated, placing, lift + 3, lift + 60,
             replaying, "waits"),
            ("MenuHomeButton", "a placement", unrated, placing, lift + 3, lift + 60, up("home"),
             "waits"),
            ("MenuLeaderboardButton", "a placement", unrated, placing, lift + 3, lift + 70,
             up("leaderboard"), "waits"),
            ("MenuReplayButton", "the pause menu opening", unrated,
             [{"frame": 800, "click": "MenuPauseButton"}], 802, 805, replaying, "never"),
            ("HomeLeaderboardButton", "the home screen coming in", unrated, homing, 840, 960,
             up("leaderboard"), "waits"),
            ("HomePlayButton", "the home screen coming in", unrated, homing, 860, 863, home_left,
             "never"),
            ("HomeRateButton", "the home screen coming in", unrated, homing, 860, 863,
             up("rating"), "never"),
            ("GameOverLeaderboardButton", "the game-over screen coming in", lost, losing,
             lose_lift + 210, lose_lift + 330, up("leaderboard"), "waits"),
            ("GameOverReplayButton", "the game-over screen coming in", lost, losing,
             lose_lift + 230, lose_lift + 233, game_over_left, "never"),
            ("GameOverRateButton", "the game-over screen coming in", lost, losing,
             lose_lift + 230, lose_lift + 233, up("rating"), "never"),
            # Kept, then dropped: the screen it was pressed on has gone when the flow settles.
            ("MenuHomeButton", "a placement that loses", lost,
             [drag(700, 0, (0, 0)), {"frame": 640, "click": "MenuPauseButton"}], lose_lift + 3,
             lose_lift + 6, up("home"), "never"),
            ("back, not rated", "a placement that loses", with_ints(lost_game_prefs()), losing,
             lose_lift + 3, lose_lift + 6, up("rating"), "never"),
            # The leaderboard may come over any screen: kept until the flow settles, wherever
            # it leads, and over the screen that stands then.
            ("MenuLeaderboardButton", "a placement that loses", lost,
             [drag(700, 0, (0, 0)), {"frame": 640, "click": "MenuPauseButton"}], lose_lift + 3,
             lose_lift + 6, up("leaderboard"), "waits"),
            ("HomeLeaderboardButton", "the home screen leaving", unrated,
             homing + [{"frame": 1000, "click": "HomePlayButton"}], 1010, 1013,
             up("leaderboard"), "waits"),
            ("GameOverLeaderboardButton", "the game-over screen leaving", lost,
             losing + [{"frame": lose_lift + 360, "click": "GameOverReplayButton"}],
             lose_lift + 370, lose_lift + 373, up("leaderboard"), "waits"),
            # Kept apart from the press that holds after it: the back key's rating popup comes,
            # and the leaderboard once the popup has closed.
            ("back, not rated", "a placement, with the leaderboard pressed", unrated,
             placing + [{"frame": lift + 2, "click": "MenuLeaderboardButton"},
                        {"frame": lift + 200, "click": "RatingLaterButton"}], lift + 3,
             lift + 190, up("leaderboard"), "waits"),
            # The leaderboard signing in and posting the score takes the back key, as its list
            # does: no quit popup under it.
            ("back, rated", "the leaderboard on its way over the game-over screen", lost,
             losing + [{"frame": lose_lift + 400, "click": "GameOverLeaderboardButton"}],
             lose_lift + 410, lose_lift + 413, up("quit"), "never"),
            # A popup shares the screen with no other: the leaderboard waits until it closes.
            ("HomeLeaderboardButton", "the home screen leaving for the rating popup", unrated,
             homing + [{"frame": 1000, "click": "HomeRateButton"},
                       {"frame": 1200, "click": "RatingLaterButton"}], 1010, 1190,
             up("leaderboard"), "waits"),
        ]
        for name, during, prefs, before, at, soon_at, done, when in cases:
            with self.subTest(press=name, during=during):
                press = ({"frame": at, "key": "back"} if name.startswith("back")
                         else {"frame": at, "click": name})
                script = before + [press, {"frame": soon_at, "dump": True},
                                   {"frame": at + 500, "dump": True}]
                soon, later = run(at + 501, script, prefs)[:2]
                self.assertEqual((done(soon), done(later)),
                                 {"now": (True, True), "waits": (False, True),
                                  "never": (False, False)}[when])
                self.assertNeverTwoScreens([later])


class OneOutcome(ScreenRules):
    def test_replay_tapped_during_a_line_placement_waits_for_it_and_starts_a_clean_game(self):
        for delay in (3, 6, 20, 36):  # the glide, and 0.1 to 0.6 s after the drop
            with self.subTest(delay=delay):
                script = [drag(860, 0, (0, 0)), {"frame": 780, "click": "MenuPauseButton"}]
                lift = lift_of(script, line_prefs())
                script += [
                          {"frame": lift + delay, "click": "MenuReplayButton"}]
                docs = run(1400, script + dumps_every(lift, 1400, 10), line_prefs())
                self.assertNeverTwoScreens(docs)
                last = docs[-1]
                self.assertEqual(last["state"], "Playing")
                self.assertEqual(last["score"], 0, "no point of the old game in the new one")
                self.assertEqual(last["board"], {})
                self.assertEqual(last["placedBlockCount"], 0)
                self.assertTrue(all(slot["id"] for slot in last["tray"]))

    def test_a_block_held_as_a_held_replay_begins_leaves_no_preview(self):
        # Replay pressed during a line placement waits for it; the next block is dragged
        # over the board meanwhile and is still held when the replay takes the tray away.
        script = [drag(860, 0, (0, 0)), {"frame": 780, "click": "MenuPauseButton"}]
        lift = lift_of(script, line_prefs())
        slot, over = (360, 215), (360, 700)
        script += [{"frame": lift + 3, "click": "MenuReplayButton"},
                   {"frame": lift + 20, "touch": "began", "x": slot[0], "y": slot[1]}]
        script += [{"frame": lift + 20 + i, "touch": "moved", "x": slot[0],
                    "y": slot[1] + (over[1] - slot[1]) * i / 10} for i in range(1, 11)]
        script += [{"frame": lift + 150, "touch": "ended", "x": over[0], "y": over[1]},
                   *dumps_every(lift + 30, lift + 150, 1), {"frame": lift + 300, "dump": True}]
        docs = harness.run("--headless", "--check", "--frames", str(lift + 301), "--seed",
                           "5", "--dump-state", prefs=line_prefs(), script=script,
                           settings=NO_ADS)[1]
        # The placement ends, the held block previews its cells, and the replay begins.
        previewed = [d for d in docs if d["highlightedCells"] and d["state"] == "Playing"]
        self.assertTrue(previewed)
        replaying = [d for d in docs if d["state"] == "Replaying"]
        self.assertTrue(replaying)
        self.assertLess(previewed[0]["frame"], replaying[0]["frame"])
        self.assertEqual([d["highlightedCells"] for d in replaying], [[]] * len(replaying))
        after = docs[-1]
        self.assertEqual(after["state"], "Playing")
        self.assertEqual((after["board"], after["score"]), ({}, 0), "a new game")
        self.assertEqual(after["highlightedCells"], [])

    def test_home_or_back_during_a_placement_that_loses_leaves_only_game_over(self):
        lift = lift_of([drag(700, 0, (0, 0))], lost_game_prefs())
        for name, press in (("home", {"click": "MenuHomeButton"}), ("back", {"key": "back"})):
            with self.subTest(press=name):
                script = [drag(700, 0, (0, 0)), dict(press, frame=lift + 10),
                          {"frame": lift + 600, "click": "HomePlayButton"}]
                docs = run(lift + 800, script + dumps_every(lift, lift + 800, 10),
                           lost_game_prefs())
                self.assertNeverTwoScreens(docs)
                self.assertTrue(docs[-1]["screens"]["gameOver"])
                self.assertEqual(docs[-1]["state"], "Lose")

    def test_back_just_after_home_opens_no_rating_over_home(self):
        script = [{"frame": 800, "click": "MenuHomeButton"}, {"frame": 810, "key": "back"},
                  {"frame": 830, "key": "back"}, {"frame": 1100, "key": "back"}]
        docs = run(1300, script + dumps_every(800, 1300, 10), harness.TUTORIAL_DONE)
        self.assertNeverTwoScreens(docs)
        self.assertTrue(docs[-1]["screens"]["home"])
        self.assertFalse(docs[-1]["screens"]["rating"])

    def test_back_and_focus_returns_while_a_lost_game_shows_its_ad(self):
        lift = lift_of([drag(900, 0, (0, 0))], lost_game_prefs(), settings=None)
        # Back keys through the grey-out and the game-over ad; focus returns in the grey-out.
        keys = [{"frame": f, "key": "back"} for f in range(lift + 150, lift + 400, 20)]
        focus = [{"frame": lift + d, "focus": on} for d in (20, 60, 100) for on in (False,)]
        focus += [{"frame": lift + d + 5, "focus": True} for d in (20, 60, 100)]
        docs = run(lift + 420, [drag(900, 0, (0, 0))] + keys + focus +
                   dumps_every(lift, lift + 420, 4), lost_game_prefs(), settings=None)
        self.assertNeverTwoScreens(docs)
        for doc in docs:
            if doc["ads"]["showing"]:
                self.assertFalse(doc["screens"]["quit"], f"frame {doc['frame']}: quit behind the ad")
        shown = [e for e in docs[-1]["analytics"]["firebase"] if e.endswith("_full__show_success")]
        # "gohome" is the start-up's ad; then only the lost game's own.
        self.assertEqual([e for e in shown if not e.startswith("gohome")],
                         ["gameover_full__show_success"], f"ads stacked: {shown}")
        self.assertTrue(any(d["ads"]["showing"] for d in docs), "the game-over ad was shown")

    def test_the_tutorial_between_steps_offers_nothing_to_grab_and_its_replay_restarts_it(self):
        tutorial = os.path.join(os.path.dirname(__file__), "..", "..", "data", "tutorial")
        with open(os.path.join(tutorial, "Board_Tutorial_1.json")) as f:
            first = json.load(f)
        cell = (first["targetPositions"][0]["coordX"], first["targetPositions"][0]["coordY"])
        lift = lift_of([drag(900, 1, cell)], None)
        script = [drag(900, 1, cell),
                  # In the gap: a grab of a slot, and the pause button, which always works.
                  drag(lift + 20, 0, (0, 0)),
                  {"frame": lift + 30, "click": "MenuPauseButton"},
                  {"frame": lift + 200, "dump": True},
                  # Step 2 shown: the menu's replay restarts the tutorial.
                  {"frame": lift + 260, "click": "MenuReplayButton"}]
        docs = run(lift + 500, script + dumps_every(lift, lift + 500, 10), None)
        # A dump's "frame" counts the frames completed: the script's frame + 1.
        step2 = next(d for d in docs if d["frame"] == lift + 201)
        self.assertEqual(step2["tutorialStep"], 2)
        self.assertEqual([s["id"] != "" for s in step2["tray"]], [False, True, False],
                         "only the step's own block is offered")
        self.assertTrue(step2["screens"]["pauseMenu"])
        for doc in docs:
            self.assertNotEqual(doc["state"], "Lose", f"frame {doc['frame']}")
        last = docs[-1]
        self.assertEqual(last["tutorialStep"], 1)
        self.assertEqual(last["score"], 0)
        self.assertEqual(filled(last), {(e["coordX"], e["coordY"]) for e in first["board"]["grid"]})

    def test_a_restart_in_the_middle_of_the_tutorial_drops_the_earlier_steps_points(self):
        prefs, data = store_with({})
        tutorial = os.path.join(os.path.dirname(__file__), "..", "..", "data", "tutorial")
        with open(os.path.join(tutorial, "Board_Tutorial_1.json")) as f:
            target = json.load(f)["targetPositions"][0]
        script = [drag(900, 1, (target["coordX"], target["coordY"])),
                  {"frame": 1100, "focus": False}, {"frame": 1101, "dump": True}]
        before = harness.run("--headless", "--frames", "1110", "--dump-state", "--data-dir", data,
                             prefs=prefs, script=script)[1][-1]
        self.assertGreater(before["score"], 0)
        after = harness.run("--headless", "--frames", "900", "--dump-state",
                            "--data-dir", data, prefs=prefs)[1][-1]
        self.assertEqual(after["tutorialStep"], 1)
        self.assertEqual(after["score"], 0)

    def test_a_drag_that_ends_without_a_placement_leaves_no_preview_on_the_board(self):
        # The single cell over (0, 0) previews row 0 breaking; then the drag is cut short.
        # (The UI takes no press while a block is held; the back key of a player who has not
        # rated slides the board away for the rating popup.)
        for name, cut in (("second finger", {"touch": "began", "x": 10, "y": 10, "finger": 1}),
                          ("focus return", {"focus": False}),
                          ("board hiding", {"key": "back"})):
            with self.subTest(cut=name):
                # The block reaches its cell by frame 860 and is held there until 900 at least.
                script = [drag(800, 0, (0, 0), rest=100), {"frame": 870, "dump": True},
                          dict(cut, frame=875), {"frame": 900, "dump": True}]
                if name == "focus return":
                    script.append({"frame": 880, "focus": True})
                if name == "second finger":
                    script.append({"frame": 881, "touch": "ended", "x": 10, "y": 10,
                                   "finger": 1})
                prefs = line_prefs()
                if name == "board hiding":
                    del prefs["int"]["prefs_rated_5_stars"]
                docs = run(905, script, prefs)
                self.assertIn([1, 0], docs[0]["highlightedCells"], "the row is previewed")
                self.assertEqual(docs[1]["highlightedCells"], [])
                self.assertEqual(docs[1]["placedBlockCount"], 0)

    def test_a_refused_store_link_leaves_the_player_unrated(self):
        prefs = {"int": {"prefs_shown_tutorial": 1}}
        script = [{"frame": 800, "key": "back"}, {"frame": 950, "click": "RatingRateButton"},
                  {"frame": 1100, "dump": True}]
        for setting in ({"package_id": "no such id"}, {"store_url": "file:///etc/passwd"},
                        {"store_url": "javascript:alert(1)"}):
            with self.subTest(setting):
                doc = run(1101, script, prefs, settings={"ad_fill": 0, **setting})[-1]
                self.assertTrue(any("refused to open" in line for line in doc["log"]))
                self.assertNotIn("prefs_rated_5_stars", doc["prefs"].get("int", {}))
                self.assertEqual(doc["openedUrls"], [])
                self.assertIn("Rating: the store page could not be opened", "\n".join(doc["log"]))

    def test_rate_opens_the_store_address_setting(self):
        prefs = {"int": {"prefs_shown_tutorial": 1}}
        script = [{"frame": 800, "key": "back"}, {"frame": 950, "click": "RatingRateButton"},
                  {"frame": 1100, "dump": True}]
        for settings, opened in (({}, "market://details?id=com.tilvara.game"),
                                 ({"store_url": "https://games.example.org/rate"},
                                  "https://games.example.org/rate")):
            with self.subTest(settings):
                doc = run(1101, script, prefs, settings={"ad_fill": 0, **settings})[-1]
                self.assertEqual(doc["openedUrls"], [opened])
                self.assertEqual(doc["prefs"]["int"]["prefs_rated_5_stars"], 1)

    def test_focus_lost_while_the_last_block_lands_keeps_the_spawn_count(self):
        tray = {"blocks": [{"id": "Block_1", "type": 3}, {"id": "", "type": -1},
                           {"id": "", "type": -1}], "spawnedCount": 30}
        content = {"int": {"prefs_shown_tutorial": 1},
                   "string": {"prefs_block_saved_data": json.dumps(tray)}}
        lift = lift_of([drag(800, 0, (4, 4))], content)
        prefs, data = store_with(content)
        script = [drag(800, 0, (4, 4)), {"frame": lift + 2, "focus": False}]
        harness.run("--headless", "--frames", str(lift + 10), "--data-dir", data,
                    prefs=prefs, script=script, settings=NO_ADS)
        after = harness.run("--headless", "--frames", "900", "--dump-state", "--data-dir", data,
                            prefs=prefs, settings=NO_ADS)[1][-1]
        self.assertEqual(after["board"]["grid"], [{"coordX": 4, "coordY": 4, "type": 3}])
        self.assertEqual(after["spawnedCount"], 33, "the next tray follows on from the count")
        self.assertEqual(after["score"], 1)


def store_with(content):
    """A preference file that outlives one run, and a data folder beside it."""
    work = tempfile.mkdtemp(prefix="tilvara-e2e-")
    path = os.path.join(work, "prefs.json")
    with open(path, "w") as f:
        json.dump(content, f)
    return path, os.path.join(work, "d")


def filled(doc):
    return {(e["coordX"], e["coordY"]) for e in doc["board"].get("grid", [])}


if __name__ == "__main__":
    harness.setup()
    unittest.main()
