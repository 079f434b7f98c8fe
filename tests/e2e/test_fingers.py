"""A drop is judged where the block is drawn: a flick onto the board followed by a rest lands
the block on the cells it is drawn over, in play from every slot and in the tutorial."""
import json
import os
import unittest

import harness

TUTORIAL = os.path.join(os.path.dirname(__file__), "..", "..", "data", "tutorial")

START = 900  # play has begun by then


def anchor_for(cells, taken, targets=None):
    """A cell for the block's first element so that every element lies on a free cell (on
    exactly the targets, when given)."""
    for y in range(8):
        for x in range(8):
            spot = {(x + dx, y + dy) for dx, dy in cells}
            if targets is not None:
                if spot == targets:
                    return x, y
                continue
            if all(0 <= cx < 8 and 0 <= cy < 8 for cx, cy in spot) and not spot & taken:
                return x, y
    raise AssertionError(f"no place for {cells}")


def filled(doc):
    return {(e["coordX"], e["coordY"]) for e in doc["board"].get("grid", [])}


class FlickThenRest(unittest.TestCase):
    def test_flick_then_rest_lands_every_slot_where_it_is_drawn(self):
        def run(script, frames):
            return harness.run("--headless", "--frames", str(frames), "--seed", "11",
                               "--dump-state", prefs=harness.TUTORIAL_DONE, script=script)[1]

        tray = run([{"frame": START, "dump": True}], START + 1)[0]["tray"]
        # Three drops on free cells, far enough apart that no line completes.
        taken, script, expected = set(), [], []
        for slot, block in enumerate(tray):
            x, y = anchor_for(block["cells"], taken)
            spot = {(x + dx, y + dy) for dx, dy in block["cells"]}
            # Ring the block with a free margin so the next one cannot fill a line.
            taken |= {(cx + ox, cy + oy) for cx, cy in spot for ox in (-1, 0, 1)
                      for oy in (-1, 0, 1)}
            frame = START + 120 * slot
            script += [{"frame": frame, "drag": {"slot": slot, "cell": [x, y], "rest": 20, "flick": True}},
                       {"frame": frame + 110, "dump": True}]
            expected.append(spot)
        docs = run(script, START + 400)
        board = set()
        for slot, (doc, spot) in enumerate(zip(docs, expected)):
            board |= spot
            with self.subTest(slot=slot):
                self.assertEqual(filled(doc), board, "the block lands on the cells it is over")
                self.assertEqual(doc["placedBlockCount"], slot + 1)
        self.assertEqual(docs[-1]["score"], sum(len(s) for s in expected))

    def test_flick_then_rest_on_the_targets_completes_each_tutorial_step(self):
        frame, script = START, []
        # The tutorial's steps offer their block in the middle slot; each step's tray and
        # targets are read from a run that stops there.
        for step in (1, 2, 3):
            _, docs, _ = harness.run("--headless", "--frames", str(frame + 1), "--seed", "3",
                                     "--dump-state",
                                     script=script + [{"frame": frame, "dump": True}])
            doc = docs[-1]
            self.assertEqual(doc["tutorialStep"], step)
            block = doc["tray"][1]
            with open(os.path.join(TUTORIAL, f"Board_Tutorial_{step}.json")) as f:
                targets = {(t["coordX"], t["coordY"]) for t in json.load(f)["targetPositions"]}
            x, y = anchor_for(block["cells"], set(), targets)
            script.append({"frame": frame, "drag": {"slot": 1, "cell": [x, y], "rest": 20, "flick": True}})
            frame += 150
        _, docs, _ = harness.run("--headless", "--frames", str(frame + 1), "--seed", "3",
                                 "--dump-state", script=script)
        self.assertEqual(docs[-1]["prefs"]["int"].get("prefs_shown_tutorial"), 1,
                         "every step accepted its drop")
        self.assertFalse(docs[-1]["screens"]["tutorial"])
        # Each step's tray counts as dealt, as the first tray after the tutorial does: the
        # first real game goes on under the early-game rules of three trays in.
        self.assertEqual(docs[-1]["spawnedCount"], 9)


if __name__ == "__main__":
    harness.setup()
    unittest.main()
