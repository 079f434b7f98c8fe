"""A session recorded in the window build replays headless to the same game."""
import json
import os
import re
import shlex
import subprocess
import tempfile
import unittest

import harness


def last_doc(text):
    return json.loads([line for line in text.splitlines() if line.startswith("{")][-1])


class Record(unittest.TestCase):
    def test_a_window_session_replays_headless_to_the_same_state(self):
        work = tempfile.mkdtemp(prefix="tilvara-record-")
        prefs = os.path.join(work, "prefs.json")
        with open(prefs, "w") as f:
            json.dump({"int": {"prefs_shown_tutorial": 1, "prefs_rated_5_stars": 1}}, f)
        settings = os.path.join(work, "settings.json")
        with open(settings, "w") as f:
            json.dump({"ad_fill": 0}, f)  # a window's interstitial waits for its close button
        # The "player": drags, the back key twice (the pause menu opens and closes), a trip
        # away from the app, a flick that lets go over the board.
        script = os.path.join(work, "input.jsonl")
        lines = [{"frame": 150, "drag": {"slot": 0, "cell": [0, 0]}},
                 {"frame": 230, "drag": {"slot": 1, "cell": [4, 4]}},
                 {"frame": 300, "key": "back"}, {"frame": 330, "key": "back"},
                 {"frame": 340, "focus": False}, {"frame": 350, "focus": True},
                 {"frame": 360, "touch": "began", "x": 360, "y": 169},
                 {"frame": 363, "touch": "moved", "x": 300, "y": 500},
                 {"frame": 366, "touch": "ended", "x": 300, "y": 500}]
        with open(script, "w") as f:
            f.write("".join(json.dumps(line) + "\n" for line in lines))
        recording = os.path.join(work, "session.jsonl")
        env = harness.environment(window=True)
        window = subprocess.run(
            [harness.BINARY, "--frames", "420", "--seed", "7", "--prefs", prefs, "--settings",
             settings, "--data-dir", os.path.join(work, "window"), "--script", script,
             "--record", recording, "--dump-state"],
            capture_output=True, text=True, timeout=harness.scaled(120), env=env)
        self.assertEqual(window.returncode, 0, window.stderr[-2000:])
        before = last_doc(window.stdout)
        # The window steps its logic in fixed 1/60 s frames, so a frame of another length
        # (which the recording would keep as its "dt") is rare; every one recorded is a length.
        with open(recording) as f:
            recorded = [json.loads(line) for line in f]
        self.assertTrue(all(line["dt"] > 0 for line in recorded if "dt" in line))
        self.assertTrue(any(line.get("key") == "back" for line in recorded))
        self.assertTrue(any(line.get("touch") == "began" for line in recorded))
        self.assertEqual([line["focus"] for line in recorded if "focus" in line][-2:],
                         [False, True])

        # The command the recorder printed, headless, from the preferences as they were.
        command = re.search(r"replay: (.*)", window.stderr).group(1)
        argv = shlex.split(command)
        self.assertEqual(argv[0], "tilvara")
        replay = subprocess.run(
            [harness.BINARY, *argv[1:], "--data-dir", os.path.join(work, "headless"),
             "--dump-state"], capture_output=True, text=True, timeout=harness.scaled(120), env=env)
        self.assertEqual(replay.returncode, 0, replay.stderr[-2000:])
        after = last_doc(replay.stdout)
        # The log keeps the driving script's own warnings, which the replay has no cause for.
        for doc in (before, after):
            doc["log"] = [line for line in doc["log"] if not line.startswith("script:")][-150:]
        self.assertEqual(after, before)


if __name__ == "__main__":
    harness.setup()
    unittest.main()
