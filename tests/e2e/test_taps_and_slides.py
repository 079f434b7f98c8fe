"""Raw touches as a person gives them: a tap on a tray block places nothing, a block sent home
while its tray slides lands in its slot, a block is never left lifted when its touch ends
unseen (cancelled, or under a full-screen ad or the leaderboard), and the state document's
highlighted cells are only a dragged block's preview."""
import json
import tempfile
import unittest

import harness
from test_one_outcome import line_prefs

NO_ADS = {"ad_fill": 0}
START = 600  # play has begun by then (no ads: the start-up's wait runs out near frame 520)
# The centres of the tray slots' hit areas at the default 720 x 1280 screen (origin bottom
# left).
SLOT = {0: (140, 215), 1: (360, 215), 2: (580, 215)}


def run(frames, script, prefs=harness.TUTORIAL_DONE, shot=None, settings=NO_ADS, check=False):
    args = ["--headless", "--frames", str(frames), "--seed", "5", "--dump-state"]
    if shot:
        args += ["--screenshot", shot]
    if check:
        args.append("--check")
    return harness.run(*args, prefs=prefs, script=script, settings=settings)[1]


def press(frame, point):
    return {"frame": frame, "touch": "began", "x": point[0], "y": point[1]}


def lift(frame, point):
    return {"frame": frame, "touch": "ended", "x": point[0], "y": point[1]}


def path(frame, start, end, steps):
    """A finger moving from `start` to `end` in `steps` frames after `frame`."""
    return [{"frame": frame + i, "touch": "moved",
             "x": start[0] + (end[0] - start[0]) * i / steps,
             "y": start[1] + (end[1] - start[1]) * i / steps} for i in range(1, steps + 1)]


def pixels_apart(a, b):
    _, _, first = harness.png_rgb(a)
    _, _, second = harness.png_rgb(b)
    return sum(1 for i in range(0, len(first), 3) if first[i:i + 3] != second[i:i + 3])


class Taps(unittest.TestCase):
    def test_a_tap_on_a_tray_block_sends_it_home_whatever_its_length(self):
        # A click of 70 ms lifts the block over the bottom rows before the finger lifts.
        for slot in (0, 1, 2):
            for held in (1, 4, 10, 40):
                with self.subTest(slot=slot, held=held):
                    script = [press(START, SLOT[slot]),
                              {"frame": START + held - 1, "dump": True},
                              lift(START + held, SLOT[slot]), {"frame": START + 60, "dump": True}]
                    docs = run(START + 61, script)
                    self.assertEqual(docs[0]["highlightedCells"], [], "no preview before a move")
                    self.assertEqual(docs[1]["placedBlockCount"], 0)
                    self.assertEqual(docs[1]["board"], {})
                    self.assertTrue(docs[1]["tray"][slot]["id"], "the slot still holds it")

    def test_a_press_then_a_move_is_judged_where_the_block_is_drawn(self):
        # The same press, with one small move before the lift once the block is over the
        # board, is a drag: it lands where it is drawn.
        start = SLOT[1]
        script = [press(START, start), *path(START + 30, start, (start[0] + 2, start[1]), 1),
                  lift(START + 32, (start[0] + 2, start[1])), {"frame": START + 90, "dump": True}]
        doc = run(START + 91, script)[-1]
        self.assertEqual(doc["placedBlockCount"], 1)
        self.assertNotEqual(doc["board"], {})


class HomeWhileTheTraySlides(unittest.TestCase):
    def still_picture(self, frames):
        shot = tempfile.mkdtemp() + "/still.png"
        run(frames, [], shot=shot)
        return shot

    def test_a_block_sent_home_while_its_tray_slides_lands_in_its_slot(self):
        work = tempfile.mkdtemp()
        cases = []
        # Held while back opens the rating popup for a player who has not rated; released
        # under it; "later" brings the board back.
        slot = SLOT[1]
        cases.append(("back while held", [
            press(START, slot), *path(START, slot, (slot[0], slot[1] + 200), 10),
            {"frame": START + 15, "key": "back"}, lift(START + 30, (slot[0], slot[1] + 200)),
            {"frame": START + 160, "click": "RatingLaterButton"}]))
        # Dropped off the board with the pause menu open, and home pressed while it glides
        # back; then play.
        for delay in (1, 4, 8):
            off = (660, 315)
            cases.append((f"home {delay} frames after a drop off the board", [
                {"frame": START - 60, "click": "MenuPauseButton"},
                press(START, slot), *path(START, slot, off, 10), lift(START + 12, off),
                {"frame": START + 12 + delay, "click": "MenuHomeButton"},
                {"frame": START + 400, "click": "HomePlayButton"}]))
        frames = START + 600
        still = self.still_picture(frames)
        for number, (name, script) in enumerate(cases):
            with self.subTest(name):
                shot = f"{work}/case-{number}.png"
                doc = run(frames, script + [{"frame": frames - 1, "dump": True}], shot=shot)[-1]
                self.assertEqual(doc["placedBlockCount"], 0)
                self.assertFalse(any(doc["screens"].values()), doc["screens"])
                self.assertEqual(pixels_apart(shot, still), 0,
                                 "the board and tray look as in a game left alone")
                # A tap on its slot does not place it either.
                tapped = run(frames + 40, script + [press(frames, slot), lift(frames + 5, slot),
                                                    {"frame": frames + 39, "dump": True}])[-1]
                self.assertEqual(tapped["placedBlockCount"], 0)


class TouchesThatEndUnseen(unittest.TestCase):
    """The game checks after every frame (--check) that each tray block is drawn in its slot
    unless a finger holds it or it glides: a run that leaves one lifted fails."""

    def test_a_held_block_goes_home_whenever_its_touch_ends_unseen(self):
        slot, up = SLOT[1], (SLOT[1][0], SLOT[1][1] + 150)
        hold = [press(0, slot), *path(0, slot, up, 10)]

        def at(frame, actions):
            return [dict(a, frame=a["frame"] + frame) for a in actions]

        # A line placement (row 0 completed); a return during it owes the lost-focus ad,
        # shown over the next held block once the placement has settled.
        line = line_prefs()
        ads = {"ad_fill": 1, "ad_latency_seconds": 0.2}
        placing = {"frame": START, "drag": {"slot": 0, "cell": [0, 0]}}
        landed = START + 40  # the drag has lifted and its block is landing
        with_best = json.loads(json.dumps(line))
        with_best["int"]["prefs_high_score"] = 50
        cases = [
            # The platform cancels the touch and the finger is down again in the next frame.
            ("a press right after a cancel", harness.TUTORIAL_DONE, NO_ADS,
             at(START, [press(0, SLOT[0]), *path(0, SLOT[0], (300, 700), 10),
                        {"frame": 15, "touch": "canceled"}, press(16, slot),
                        *path(16, slot, up, 10), lift(40, up)])),
            ("the lost-focus ad over it", line, ads,
             [placing, {"frame": landed, "focus": False}, {"frame": landed + 2, "focus": True}] +
             at(landed + 30, hold + [lift(150, up)])),
            ("the leaderboard over it", with_best, NO_ADS,
             [{"frame": START - 60, "click": "MenuPauseButton"}, placing,
              {"frame": landed, "click": "MenuLeaderboardButton"}] +
             at(landed + 30, hold + [lift(200, up)]) +
             [{"frame": landed + 400, "click": "LeaderboardCloseButton"}]),
        ]
        for name, prefs, settings, script in cases:
            with self.subTest(name):
                docs = run(START + 600, script + [{"frame": START + 599, "dump": True}],
                           prefs=prefs, settings=settings, check=True)
                doc = docs[-1]
                self.assertEqual(doc["highlightedCells"], [])
                self.assertEqual(doc["frame"], START + 600)
                self.assertEqual(doc["placedBlockCount"], 1,
                                 "the drag that was cut off placed nothing, the other did")


class HighlightedCells(unittest.TestCase):
    def test_only_a_dragged_blocks_preview_is_highlighted(self):
        grid = [{"coordX": x, "coordY": 0, "type": 2} for x in range(1, 8)]
        tray = {"blocks": [{"id": "Block_1", "type": 3}] * 3, "spawnedCount": 30}
        prefs = {"int": {"prefs_shown_tutorial": 1},
                 "string": {"prefs_board_saved_data": json.dumps({"grid": grid}),
                            "prefs_block_saved_data": json.dumps(tray)}}
        script = [{"frame": START, "dump": True},
                  {"frame": START + 10, "drag": {"slot": 0, "cell": [0, 0], "rest": 100}},
                  {"frame": START + 90, "dump": True},
                  {"frame": START + 250, "drag": {"slot": 1, "cell": [5, 5]}},
                  {"frame": START + 300, "dump": True}]
        restored, dragging, placed = run(START + 301, script, prefs=prefs)[:3]
        self.assertEqual(restored["highlightedCells"], [], "a restored board is not a preview")
        self.assertEqual(sorted(dragging["highlightedCells"]), [[x, 0] for x in range(8)],
                         "the landing cell and the row it completes")
        self.assertEqual(placed["board"]["grid"], [{"coordX": 5, "coordY": 5, "type": 3}])
        self.assertEqual(placed["highlightedCells"], [], "placed cells are not a preview")


if __name__ == "__main__":
    harness.setup()
    unittest.main()
