"""A session recorded in the window build replays headless to the same game: with the command
the recorder prints, in a fresh data folder of its own, as often as wanted; with ads the player
closed later than the headless stand-in would close them, two fingers at once, and the bot past
its first game over. A recording is on disk as it goes, so a crash keeps it."""
import hashlib
import json
import os
import re
import shlex
import signal
import subprocess
import tempfile
import unittest

import harness
from test_window import write_json


def last_doc(text):
    return json.loads([line for line in text.splitlines() if line.startswith("{")][-1])


def without_window_lines(doc):
    """The log keeps the driving script's own warnings and the window's and sound device's
    lines at start-up, which a replay has no cause for."""
    doc = dict(doc)
    doc["log"] = [line for line in doc["log"]
                  if not line.startswith(("script:", "Window ", "Audio:"))][-150:]
    return doc


def digest(*paths):
    return [hashlib.sha256(open(path, "rb").read()).hexdigest() for path in paths]


def lost_game_prefs():
    """A board where one single cell fits and then nothing: the first placement loses."""
    grid = [{"coordX": x, "coordY": y, "type": 1 + (x + y) % 6}
            for x in range(8) for y in range(8) if (x + 3 * y) % 4 != 0]
    tray = {"blocks": [{"id": "Block_1", "type": 3}, {"id": "Block_9", "type": 2},
                       {"id": "Block_9", "type": 4}], "spawnedCount": 30}
    return {"int": {"prefs_shown_tutorial": 1, "prefs_rated_5_stars": 1},
            "string": {"prefs_board_saved_data": json.dumps({"grid": grid}),
                       "prefs_block_saved_data": json.dumps(tray)}}


class Record(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tilvara-record-")
        self.recording = os.path.join(self.work, "session.jsonl")

    def record(self, prefs, settings, *args, script=None, until_dump=False):
        """Runs a window session with --record; `until_dump`: the player closes the window
        once the script's dump line is out. Returns the last state document and stderr."""
        argv = [harness.BINARY, "--seed", "7", "--prefs",
                write_json(self.work, "prefs.json", prefs), "--settings",
                write_json(self.work, "settings.json", settings), "--data-dir",
                os.path.join(self.work, "window"), "--record", self.recording, "--dump-state",
                *args]
        if script is not None:
            argv += ["--script", os.path.join(self.work, "input.jsonl")]
            with open(argv[-1], "w") as f:
                f.write("".join(json.dumps(line) + "\n" for line in script))
        game = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                env=harness.environment(window=True))
        if until_dump:
            self.assertTrue(game.stdout.readline(), "the session ended before its dump")
            game.send_signal(signal.SIGTERM)
        out, err = game.communicate(timeout=harness.scaled(120))
        self.assertEqual(game.returncode, 0, err[-2000:])
        return last_doc(out), err

    def replay(self, stderr, home=None):
        """Runs the replay command the recorder printed at the end, as it is."""
        command = re.search(r"recorded \d+ frames; replay: (.*)", stderr).group(1)
        argv = shlex.split(command)
        self.assertEqual(argv[0], "tilvara")
        env = harness.environment()
        if home:
            env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "share"), TMPDIR=home)
        p = subprocess.run([harness.BINARY, *argv[1:], "--dump-state"], capture_output=True,
                           text=True, timeout=harness.scaled(120), env=env)
        self.assertEqual(p.returncode, 0, p.stderr[-2000:])
        return last_doc(p.stdout)

    def recorded(self):
        with open(self.recording) as f:
            return [json.loads(line) for line in f]

    def test_the_printed_replay_leaves_every_file_alone_and_replays_alike_each_time(self):
        # The "player": drags, the back key twice (the pause menu opens and closes), a trip
        # away from the app, a flick that lets go over the board.
        script = [{"frame": 150, "drag": {"slot": 0, "cell": [0, 0]}},
                  {"frame": 230, "drag": {"slot": 1, "cell": [4, 4]}},
                  {"frame": 300, "key": "back"}, {"frame": 330, "key": "back"},
                  {"frame": 340, "focus": False}, {"frame": 350, "focus": True},
                  {"frame": 360, "touch": "began", "x": 360, "y": 169},
                  {"frame": 363, "touch": "moved", "x": 300, "y": 500},
                  {"frame": 366, "touch": "ended", "x": 300, "y": 500}]
        before, err = self.record({"int": {"prefs_shown_tutorial": 1, "prefs_rated_5_stars": 1}},
                                  {"ad_fill": 0}, "--frames", "420", script=script)
        # The window steps its logic in fixed 1/60 s frames, so a frame of another length
        # (which the recording would keep as its "dt") is rare; every one recorded is a length.
        recorded = self.recorded()
        self.assertTrue(all(line["dt"] > 0 for line in recorded if "dt" in line))
        self.assertTrue(any(line.get("key") == "back" for line in recorded))
        self.assertEqual([line["focus"] for line in recorded if "focus" in line][-2:],
                         [False, True])
        self.assertEqual(recorded[-1]["frame"], 419, "the recording ends with its last frame")

        files = (self.recording, self.recording + ".prefs.json")
        kept = digest(*files)
        home = tempfile.mkdtemp(prefix="tilvara-home-")
        for _ in range(2):
            self.assertEqual(without_window_lines(self.replay(err, home)),
                             without_window_lines(before))
        self.assertEqual(digest(*files), kept, "a replay changes nothing it was given")
        self.assertEqual(os.listdir(home), [], "nor the player's data folder; its own is gone")
        # Said at the start too, for a session that never reaches its end.
        self.assertRegex(err, r"tilvara: recording to \S+; replay: tilvara --headless --seed 7 ")

    def test_an_ad_closed_late_and_two_fingers_at_once_replay_alike(self):
        # The first interstitial comes up at about frame 161; the player closes it 5 s later,
        # after the 3 s in which the headless stand-in closes one nobody closes. Then a drag,
        # a second drag with another finger on the board while the first holds its block,
        # and the player closes the window.
        def drag(frame, slot_x):
            path = [(slot_x, 215 + 15 * i) for i in range(30)]
            return ([{"frame": frame, "touch": "began", "x": path[0][0], "y": path[0][1]}] +
                    [{"frame": frame + i, "touch": "moved", "x": x, "y": y}
                     for i, (x, y) in enumerate(path[1:], start=1)] +
                    [{"frame": frame + 40, "touch": "ended", "x": path[-1][0], "y": path[-1][1]}])
        second = ([{"frame": 575, "touch": "began", "x": 200, "y": 800, "finger": 1}] +
                  [{"frame": 575 + i, "touch": "moved", "x": 200 + 5 * i, "y": 800, "finger": 1}
                   for i in range(1, 10)] +
                  [{"frame": 586, "touch": "ended", "x": 245, "y": 800, "finger": 1}])
        script = ([{"frame": 460, "tap": "AdClose"}] + drag(490, 360) + drag(560, 140) +
                  second + [{"frame": 660, "dump": True}])
        before, err = self.record({"int": {"prefs_shown_tutorial": 1}},
                                  {"ad_latency_seconds": 0.1}, script=script, until_dump=True)
        self.assertGreaterEqual(before["placedBlockCount"], 1)
        self.assertIn("FIRST_ENTER_IN_GAME  | Interstitial Admob HandleAdClosed event received",
                      "\n".join(before["log"]))
        touches = [line for line in self.recorded() if "touch" in line]
        fingers = {}
        for line in touches:
            fingers.setdefault(line.get("finger", 0), []).append(line["touch"])
        self.assertEqual(sorted(fingers), [0, 1, 9], "the mouse, the second finger, the tap")
        for finger, presses in ((0, 2), (1, 1)):
            self.assertEqual((fingers[finger][0], fingers[finger][-1]), ("began", "ended"))
            self.assertEqual(fingers[finger].count("began"), presses, finger)
        self.assertEqual(without_window_lines(self.replay(err)), without_window_lines(before))

    def test_the_bot_past_its_first_game_over_replays_alike(self):
        # The first move loses; the bot closes the ads, replays from the game-over screen and
        # plays on.
        before, err = self.record(lost_game_prefs(), {"ad_latency_seconds": 0.1}, "--autoplay",
                                  "--frames", "850")
        self.assertEqual(before["losingScore"], 1, "the first game was lost")
        self.assertEqual(before["state"], "Playing")
        self.assertGreater(before["placedBlockCount"], 0, "and the next one is under way")
        self.assertEqual(without_window_lines(self.replay(err)), without_window_lines(before))

    def test_a_session_killed_midway_keeps_its_recording(self):
        script = ([{"frame": 60 + i, "touch": "moved" if i else "began", "x": 100 + 5 * i,
                    "y": 400} for i in range(20)] +
                  [{"frame": 80, "touch": "ended", "x": 195, "y": 400}, {"frame": 120, "dump": True}])
        argv = [harness.BINARY, "--seed", "7", "--data-dir", os.path.join(self.work, "window"),
                "--record", self.recording, "--script", os.path.join(self.work, "input.jsonl")]
        with open(argv[-1], "w") as f:
            f.write("".join(json.dumps(line) + "\n" for line in script))
        game = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                env=harness.environment(window=True))
        self.assertTrue(game.stdout.readline(), "the session ended before its dump")
        game.send_signal(signal.SIGKILL)
        game.communicate(timeout=harness.scaled(60))
        touches = [line for line in self.recorded() if "touch" in line]
        self.assertEqual([(line["frame"], line["touch"]) for line in touches],
                         [(line["frame"], line["touch"]) for line in script if "touch" in line])


if __name__ == "__main__":
    harness.setup()
    unittest.main()
