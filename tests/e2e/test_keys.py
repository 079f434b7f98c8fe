"""The keyboard and a gamepad, headless, pressed as a player presses them: the tutorial and a
whole game to the game-over screen and its replay by keys alone, then by a virtual gamepad
alone (SDL's virtual joystick); the focus ring starting on each screen's and popup's main
button; Escape putting a held block back and opening nothing; and a session of keys and pad
presses recorded and replayed to the same end."""
import json
import os
import re
import shlex
import subprocess
import tempfile
import unittest

import harness

TUTORIAL_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data",
                            "tutorial")
# The keys a player presses to move a held block, and the same moves on a gamepad's D-pad.
KEYS = {"pick": None, "left": "left", "right": "d", "up": "w", "down": "down", "drop": "enter"}
PAD = {"pick": None, "left": "left", "right": "right", "up": "up", "down": "down", "drop": "a"}


def tutorial_targets():
    targets = []
    for step in (1, 2, 3):
        with open(os.path.join(TUTORIAL_DIR, f"Board_Tutorial_{step}.json")) as f:
            targets.append({(c["coordX"], c["coordY"]) for c in json.load(f)["targetPositions"]})
    return targets


def filled(doc):
    return {(c["coordX"], c["coordY"]) for c in doc["board"].get("grid", [])}


def completes_a_line(board, cells):
    after = board | cells
    return any(all((x, y) in after for x in range(8)) for y in range(8)) or any(
        all((x, y) in after for y in range(8)) for x in range(8))


def choose_move(doc, targets):
    """(slot, first element's cell) of a placement: the tutorial's target, else the first
    place from the bottom left where a block fits without completing a line (the board fills
    and the game ends soon), else any place where one fits."""
    board = filled(doc)
    fallback = None
    for slot, block in enumerate(doc["tray"]):
        offsets = [tuple(c) for c in block["cells"]]
        if not offsets:
            continue
        for y in range(8):
            for x in range(8):
                cells = {(x + dx, y + dy) for dx, dy in offsets}
                if any(not (0 <= cx < 8 and 0 <= cy < 8) or (cx, cy) in board
                       for cx, cy in cells):
                    continue
                if doc["tutorialStep"]:
                    if cells == targets[doc["tutorialStep"] - 1]:
                        return slot, (x, y)
                    continue
                if not completes_a_line(board, cells):
                    return slot, (x, y)
                fallback = fallback or (slot, (x, y))
    return fallback


class Player:
    """Plays by keys (or pad buttons) alone. Each decision reads the state at a frame by running
    the game from the start with the lines so far, as the same seed repeats exactly."""

    def __init__(self, test, pad=False, prefs=None, settings=None, seed=7):
        self.test, self.pad, self.seed = test, pad, seed
        self.prefs = prefs if prefs is not None else {"int": {}}
        self.settings = settings
        self.lines = [{"frame": 1, "pad": "connect", "name": "Test Gamepad"}] if pad else []
        self.frame = 40
        self.targets = tutorial_targets()
        # Where the keys' cursor is: the bottom left of the held block's cells, kept from one
        # block to the next, centred on the board at first.
        self.corner = None

    def state(self):
        script = self.lines + [{"frame": self.frame, "dump": True}]
        _, docs, err = harness.run("--headless", "--frames", str(self.frame + 1), "--seed",
                                   str(self.seed), prefs=self.prefs, script=script,
                                   settings=self.settings)
        self.test.assertNotIn("script:", err, "a line the game did not take")
        return docs[-1]

    def press(self, name, wait=3):
        self.lines.append({"frame": self.frame, ("pad" if self.pad else "key"): name})
        self.frame += wait

    def keys(self, move):
        return (PAD if self.pad else KEYS)[move]

    def pick(self, slot, doc):
        # A pad cycles the tray with its shoulder buttons; the keys take the slot's number.
        if not self.pad:
            self.press(str(slot + 1), wait=25)
            return
        held = None
        for _ in range(4):
            self.press("rb", wait=25)
            held = self.state()["keyboard"]["held"]
            if held == slot:
                return
        self.test.fail(f"the shoulder button never reached slot {slot} (held {held})")

    def place(self, doc, slot, cell):
        offsets = [tuple(c) for c in doc["tray"][slot]["cells"]]
        min_x, min_y = min(dx for dx, _ in offsets), min(dy for _, dy in offsets)
        width = max(dx for dx, _ in offsets) - min_x + 1
        height = max(dy for _, dy in offsets) - min_y + 1
        if self.corner is None:
            self.corner = ((8 - width) // 2, (8 - height) // 2)
        corner = (min(max(self.corner[0], 0), 8 - width), min(max(self.corner[1], 0), 8 - height))
        self.pick(slot, doc)
        held = self.state()["keyboard"]
        self.test.assertEqual(held["held"], slot)
        self.test.assertEqual(held["cell"], [corner[0] - min_x, corner[1] - min_y],
                              "the block comes where the cursor was")
        goal = (cell[0] + min_x, cell[1] + min_y)
        dx, dy = goal[0] - corner[0], goal[1] - corner[1]
        for _ in range(abs(dx)):
            self.press(self.keys("right" if dx > 0 else "left"))
        for _ in range(abs(dy)):
            self.press(self.keys("up" if dy > 0 else "down"))
        self.corner = goal
        self.press(self.keys("drop"), wait=100)

    def play(self):
        """Plays until the game is lost, then replays from the game-over screen by its focus;
        returns the last state and the states on the way."""
        seen = {"adsClosed": 0, "placements": 0, "tutorialSteps": set()}
        over = None
        for _ in range(400):
            doc = self.state()
            ring = doc["keyboard"]["focus"] or {}
            if doc["ads"]["showing"]:
                # A full-screen ad: its close button takes the focus once it is there.
                if ring.get("button") == "AdClose":
                    self.press(self.keys("drop"), wait=30)
                    seen["adsClosed"] += 1
                else:
                    self.press(self.keys("left"), wait=15)
                continue
            if doc["screens"]["gameOver"]:
                if over is None:
                    over = doc
                # The ring shows where the focus starts at the first press; the replay takes
                # presses once the screen has come in, as for a finger.
                self.press(self.keys("drop" if ring.get("button") == "GameOverReplayButton"
                                     else "up"), wait=40)
                continue
            if over is not None and doc["state"] == "Playing":
                return doc, over, seen
            if doc["state"] != "Playing" or any(v for k, v in doc["screens"].items()
                                                if k != "tutorial"):
                self.frame += 30
                continue
            move = choose_move(doc, self.targets)
            if move is None:
                self.frame += 30
                continue
            if doc["tutorialStep"]:
                seen["tutorialSteps"].add(doc["tutorialStep"])
            before = filled(doc)
            self.place(doc, *move)
            after = self.state()
            if after["state"] == "Playing" and not after["ads"]["showing"]:
                self.test.assertNotEqual(filled(after), before, "the drop placed the block")
            seen["placements"] += 1
        self.test.fail("the game did not end")


class KeysAlone(unittest.TestCase):
    def check_whole_game(self, pad):
        player = Player(self, pad=pad)
        last, over, seen = player.play()
        self.assertEqual(seen["tutorialSteps"], {1, 2, 3}, "the tutorial was played")
        self.assertGreater(seen["adsClosed"], 0, "an ad was closed from the focus")
        self.assertEqual(over["state"], "Lose")
        self.assertGreater(over["losingScore"], 0)
        self.assertEqual(over["keyboard"]["focus"], {"button": "GameOverReplayButton"})
        self.assertEqual(last["state"], "Playing", "Replay by the focus starts a new game")
        self.assertEqual(last["score"], 0)
        self.assertEqual(last["board"], {})
        self.assertEqual(last["prefs"]["int"]["prefs_high_score"], over["losingScore"])
        return last, seen

    def test_the_tutorial_and_a_whole_game_by_keys_alone(self):
        self.check_whole_game(pad=False)

    def test_the_tutorial_and_a_whole_game_by_a_gamepad_alone(self):
        last, _ = self.check_whole_game(pad=True)
        self.assertEqual(last["gamepads"], ["Test Gamepad"])
        self.assertIn("Gamepad connected: Test Gamepad", "\n".join(last["log"]))


def run_script(script, frames, prefs=None, settings=None):
    return harness.run("--headless", "--frames", str(frames), "--seed", "3",
                       prefs=prefs or harness.TUTORIAL_DONE, script=script,
                       settings=settings or {"ad_fill": 0})


def lost_game_prefs():
    grid = [{"coordX": x, "coordY": y, "type": 1 + (x + y) % 6}
            for x in range(8) for y in range(8) if (x + 3 * y) % 4 != 0]
    tray = {"blocks": [{"id": "Block_1", "type": 3}, {"id": "Block_9", "type": 2},
                       {"id": "Block_9", "type": 4}], "spawnedCount": 30}
    return {"int": {"prefs_shown_tutorial": 1, "prefs_high_score": 900},
            "string": {"prefs_board_saved_data": json.dumps({"grid": grid}),
                       "prefs_block_saved_data": json.dumps(tray)}}


class FocusRing(unittest.TestCase):
    def test_the_ring_starts_on_each_screens_main_button_and_every_popup_can_be_left(self):
        pause_home = [{"frame": 560, "key": "p"}, {"frame": 600, "key": "left"}]
        home = [{"frame": 560, "key": "p"}] + [{"frame": f, "key": "right"}
                                               for f in (570, 575, 580)]
        home.append({"frame": 590, "key": "enter"})
        rated = {"int": {"prefs_shown_tutorial": 1, "prefs_high_score": 120}}
        lose = [{"frame": 700, "drag": {"slot": 0, "cell": [0, 0]}}]
        cases = [
            # (what, script, dump frame, prefs, the focus, the screens up)
            ("play", [{"frame": 560, "key": "down"}], 570, None, {"slot": 0}, []),
            ("pause menu", pause_home, 610, None, {"button": "MenuSoundButton"}, ["pauseMenu"]),
            ("home", home, 1000, None, {"button": "HomePlayButton"}, ["home"]),
            ("leaderboard", home + [{"frame": 1000, "key": "left"},
                                    {"frame": 1010, "key": "enter"}], 1200, rated,
             {"button": "LeaderboardCloseButton"}, ["home", "leaderboard"]),
            ("leaderboard closed", home + [{"frame": 1000, "key": "left"},
                                           {"frame": 1010, "key": "enter"},
                                           {"frame": 1200, "key": "space"}], 1400, rated,
             {"button": "HomeLeaderboardButton"}, ["home"]),
            ("rating", [{"frame": 560, "key": "back"}, {"frame": 800, "key": "tab"}], 810, None,
             {"button": "RatingRateButton"}, ["rating"]),
            ("game over", lose + [{"frame": 1150, "key": "up"}], 1160, lost_game_prefs(),
             {"button": "GameOverReplayButton"}, ["gameOver"]),
            ("quit", lose + [{"frame": 1150, "key": "up"}, {"frame": 1160, "key": "back"}], 1260,
             lost_game_prefs(), {"button": "QuitNoButton"}, ["gameOver", "quit"]),
            ("quit left by No", lose + [{"frame": 1150, "key": "up"},
                                        {"frame": 1160, "key": "back"},
                                        {"frame": 1260, "key": "enter"}], 1400,
             lost_game_prefs(), {"button": "GameOverReplayButton"}, ["gameOver"]),
        ]
        for what, script, at, prefs, focus, up in cases:
            with self.subTest(what):
                _, docs, _ = run_script(script + [{"frame": at, "dump": True}], at + 1, prefs)
                doc = docs[-1]
                self.assertEqual(doc["keyboard"]["focus"], focus)
                self.assertTrue(doc["keyboard"]["ring"])
                self.assertEqual(sorted(k for k, v in doc["screens"].items() if v), up)

    def test_the_rating_popup_is_left_by_tab_and_enter(self):
        script = [{"frame": 560, "key": "back"}, {"frame": 800, "key": "tab"},
                  {"frame": 805, "key": "tab"}, {"frame": 810, "dump": True},
                  {"frame": 815, "key": "enter"}, {"frame": 1100, "dump": True}]
        _, docs, _ = run_script(script, 1101)
        on_later, after = docs
        self.assertEqual(on_later["keyboard"]["focus"], {"button": "RatingLaterButton"})
        self.assertFalse(after["screens"]["rating"], "Remind me later closed it")
        self.assertEqual(after["state"], "Playing")
        self.assertIn("Button_Remind_later", after["analytics"]["facebook"])

    def test_the_ad_and_the_banner_never_take_the_focus(self):
        # The start-up ad: before its close button is there the ring has nowhere to rest.
        script = [{"frame": 200, "key": "tab"}, {"frame": 205, "dump": True},
                  {"frame": 300, "dump": True}]
        _, docs, _ = harness.run("--headless", "--frames", "301", "--seed", "3",
                                 prefs=harness.TUTORIAL_DONE, script=script)
        early, late = docs
        self.assertEqual(early["ads"]["showing"], "FIRST_ENTER_IN_GAME")
        self.assertIsNone(early["keyboard"]["focus"])
        self.assertEqual(late["keyboard"]["focus"], {"button": "AdClose"})


class HeldBlock(unittest.TestCase):
    def test_escape_or_b_puts_a_held_block_back_and_opens_nothing_then_is_the_back_key(self):
        for device, pick, back in (("key", "2", "escape"), ("pad", "rb", "b")):
            with self.subTest(device):
                script = [{"frame": 10, "pad": "connect"}] if device == "pad" else []
                script += [{"frame": 560, device: pick}, {"frame": 580, "dump": True},
                           {"frame": 590, device: back}, {"frame": 700, "dump": True},
                           {"frame": 710, device: back}, {"frame": 900, "dump": True}]
                _, docs, _ = run_script(script, 901)
                held, put_back, after = docs
                self.assertIsNotNone(held["keyboard"]["held"])
                self.assertTrue(held["highlightedCells"], "its landing cells previewed, as a drag's")
                self.assertIsNone(put_back["keyboard"]["held"])
                self.assertEqual(put_back["highlightedCells"], [])
                self.assertFalse(put_back["screens"]["rating"])
                self.assertTrue(after["screens"]["rating"], "with nothing held it is the back key")

    def test_a_recorded_session_of_keys_and_pad_presses_replays_to_the_same_end(self):
        work = tempfile.mkdtemp(prefix="tilvara-keys-record-")
        record = os.path.join(work, "session.jsonl")
        script = [{"frame": 10, "pad": "connect", "name": "Arcade Pad"},
                  {"frame": 560, "key": "1"}, {"frame": 590, "key": "right"},
                  {"frame": 595, "key": "enter"}, {"frame": 700, "pad": "rb"},
                  {"frame": 730, "pad": "down"}, {"frame": 735, "pad": "a"},
                  {"frame": 850, "key": "p"}, {"frame": 870, "pad": "disconnect"}]
        _, docs, err = harness.run("--headless", "--frames", "900", "--seed", "3", "--record",
                                   record, "--dump-state", prefs=harness.TUTORIAL_DONE,
                                   script=script, settings={"ad_fill": 0})
        played = docs[-1]
        self.assertEqual(played["placedBlockCount"], 2)
        self.assertTrue(played["screens"]["pauseMenu"])
        with open(record) as f:
            lines = [json.loads(line) for line in f]
        for line in ({"frame": 10, "pad": "connect", "name": "Arcade Pad"},
                     {"frame": 560, "key": "1"}, {"frame": 735, "pad": "a"},
                     {"frame": 870, "pad": "disconnect"}):
            self.assertIn(line, lines)
        command = shlex.split(re.search(r"recorded \d+ frames; replay: (.*)", err).group(1))
        p = subprocess.run([harness.BINARY, *command[1:], "--dump-state"], capture_output=True,
                           text=True, timeout=120, env=harness.environment())
        self.assertEqual(p.returncode, 0, p.stderr[-2000:])
        replayed = json.loads(p.stdout.splitlines()[-1])
        for doc in (played, replayed):
            doc["log"] = [line for line in doc["log"] if not line.startswith("script:")][-150:]
        self.assertEqual(replayed, played)


if __name__ == "__main__":
    harness.setup()
    unittest.main()
