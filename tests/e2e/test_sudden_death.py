"""Sudden death: the game is killed (SIGKILL) at a random moment while it saves often; the
preference file must stay readable and the next start must resume a consistent game or start
fresh. TILVARA_KILLS sets the number of rounds (the full soak runs 1000)."""
import json
import os
import random
import signal
import subprocess
import tempfile
import time
import unittest

import harness

ROUNDS = int(os.environ.get("TILVARA_KILLS", "12"))


def focus_script(frames, every):
    """Focus lost and regained again and again, so the game saves often."""
    lines = []
    for f in range(every, frames, every):
        lines.append({"frame": f, "focus": False})
        lines.append({"frame": f + 2, "focus": True})
    return lines


class SuddenDeath(unittest.TestCase):
    def test_kill_at_random_then_restart(self):
        rng = random.Random(int(os.environ.get("TILVARA_KILL_SEED", "20261223")))
        work = tempfile.mkdtemp(prefix="tilvara-kill-")
        data = os.path.join(work, "data")
        prefs = os.path.join(work, "prefs.json")
        with open(prefs, "w") as f:
            json.dump(harness.TUTORIAL_DONE, f)
        script = os.path.join(work, "focus.jsonl")
        with open(script, "w") as f:
            for line in focus_script(400000, 37):
                f.write(json.dumps(line) + "\n")
        kinds = None
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        for round_ in range(ROUNDS):
            seed = rng.randrange(1 << 30)
            p = subprocess.Popen([harness.BINARY, "--headless", "--frames", "400000", "--seed",
                                  str(seed), "--autoplay", "--prefs", prefs, "--data-dir", data,
                                  "--script", script],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
            time.sleep(rng.uniform(0.05, 1.2))
            p.send_signal(signal.SIGKILL)
            p.wait()
            with open(prefs) as f:
                stored = json.load(f)  # never half-written
            self.assertLessEqual(set(stored), {"int", "float", "string"})
            self.assertFalse([n for n in os.listdir(work) if ".bad-" in n], "no file moved aside")

            _, docs, _ = harness.run("--headless", "--frames", "700", "--seed", str(seed),
                                     "--dump-state", "--data-dir", data, prefs=prefs)
            doc = docs[-1]
            kinds = kinds or {k["id"] for k in doc["blockKinds"]}
            self.assertIn(doc["state"], ("Playing", "Lose"), f"round {round_}")
            self.assertFalse([l for l in doc["log"] if "discarded" in l or "not JSON" in l],
                             f"round {round_}: the saved game read back cleanly")
            grid = doc["board"].get("grid", [])
            cells = {(c["coordX"], c["coordY"]) for c in grid}
            for c in grid:
                self.assertTrue(0 <= c["coordX"] <= 7 and 0 <= c["coordY"] <= 7)
                self.assertTrue(1 <= c["type"] <= 6)
            for i in range(8):
                self.assertFalse(all((i, y) in cells for y in range(8)), f"full column {i}")
                self.assertFalse(all((x, i) in cells for x in range(8)), f"full row {i}")
            for slot in doc["tray"]:
                self.assertTrue(slot["id"] == "" or slot["id"] in kinds, slot)
            self.assertLessEqual(doc["score"], doc["highScore"])


class UnwritableFolder(unittest.TestCase):
    def test_a_data_folder_that_cannot_be_written_logs_one_error_and_play_goes_on(self):
        work = tempfile.mkdtemp(prefix="tilvara-ro-")
        blocked = os.path.join(work, "not-a-folder")
        with open(blocked, "w") as f:
            f.write("a file where the data folder should be")
        script = [{"frame": 900, "drag": {"slot": 0, "cell": [0, 0]}},
                  {"frame": 1000, "focus": False}, {"frame": 1002, "focus": True},
                  {"frame": 1100, "focus": False}, {"frame": 1102, "focus": True}]
        # Tutorial done through the settings-free route: a replayed first step is fine too.
        _, docs, err = harness.run("--headless", "--frames", "1200", "--dump-state",
                                   "--data-dir", blocked, script=script)
        doc = docs[-1]
        self.assertIn(doc["state"], ("Playing",))
        save_errors = [l for l in err.splitlines() if "could not save" in l]
        self.assertEqual(len(save_errors), 1, save_errors)


if __name__ == "__main__":
    harness.setup()
    unittest.main()
