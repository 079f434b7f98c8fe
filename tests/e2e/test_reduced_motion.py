"""Reduced motion: the same game as with full motion, frame for frame, with only its picture
changed (screens stand in place at once); the reduce_motion setting or, in a window, the
desktop's animation setting chooses it, and a recording keeps the choice for its replay."""
import json
import os
import subprocess
import tempfile
import unittest

import harness


def near_loss_prefs():
    """A board with one free cell in its bottom row and no two free cells side by side; the
    tray's single square fills that row, which breaks, and then neither square fits."""
    grid = [{"coordX": x, "coordY": y, "type": 1 + (x + y) % 6}
            for x in range(8) for y in range(8) if (x + 3 * y) % 4 != 0 or (x, y) == (4, 0)]
    tray = {"blocks": [{"id": "Block_1", "type": 3}, {"id": "Block_9", "type": 2},
                       {"id": "Block_9", "type": 4}], "spawnedCount": 30}
    return {"int": {"prefs_shown_tutorial": 1, "prefs_last_score": 700, "prefs_high_score": 900},
            "string": {"prefs_board_saved_data": json.dumps({"grid": grid}),
                       "prefs_block_saved_data": json.dumps(tray)}}


# A line broken, the game lost, its screen, a replay, a drag by touch, the pause menu, home
# and back: every flow that animates.
PLAY = [{"frame": 560, "drag": {"slot": 0, "cell": [0, 0]}},
        {"frame": 1150, "click": "GameOverReplayButton"},
        {"frame": 1400, "drag": {"slot": 0, "cell": [0, 0]}},
        {"frame": 1500, "click": "MenuPauseButton"}, {"frame": 1540, "click": "MenuHomeButton"},
        {"frame": 1800, "click": "HomePlayButton"}]


def settings(motion):
    return {"reduce_motion": motion, "ad_fill": 0}


def band(path, top, bottom):
    width, height, rgb = harness.png_rgb(path)
    return rgb[top * width * 3:bottom * width * 3]


class ReducedMotion(unittest.TestCase):
    def test_every_flow_happens_at_the_same_frame_as_with_full_motion(self):
        script = PLAY + [{"frame": f, "dump": True} for f in range(540, 2100, 5)]
        runs = {}
        for motion in ("on", "off"):
            _, docs, _ = harness.run("--headless", "--frames", "2100", "--seed", "5",
                                     prefs=near_loss_prefs(), script=script,
                                     settings=settings(motion))
            runs[motion] = docs
        reduced, full = runs["on"], runs["off"]
        self.assertEqual(len(reduced), len(full))
        self.assertTrue(all(d["reduceMotion"] for d in reduced))
        self.assertFalse(any(d["reduceMotion"] for d in full))
        for a, b in zip(reduced, full):
            for key in a:
                if key not in ("reduceMotion", "log"):
                    self.assertEqual(a[key], b[key], f"{key} at frame {a['frame']}")
        # The run went through what it is meant to.
        seen = {(d["state"], d["screens"]["gameOver"], d["screens"]["home"]) for d in full}
        self.assertIn(("Lose", True, False), seen)
        self.assertIn(("Playing", False, True), seen)
        self.assertIn(711, [d["score"] for d in full], "the row broke: 700 + 1 + 10")

    def test_a_screen_stands_in_place_at_once(self):
        # The game-over screen comes up at frame 797; at 825 a full-motion title is still
        # sliding in, at 1000 it has long come to rest.
        shots = {}
        work = tempfile.mkdtemp(prefix="tilvara-motion-")
        for motion in ("on", "off"):
            for frame in (825, 1000):
                path = os.path.join(work, f"{motion}-{frame}.png")
                harness.run("--headless", "--frames", str(frame), "--seed", "5",
                            "--screenshot", path, prefs=near_loss_prefs(), script=PLAY,
                            settings=settings(motion))
                shots[motion, frame] = band(path, 0, 260)
        self.assertEqual(shots["on", 825], shots["on", 1000],
                         "with reduced motion the title is in place")
        self.assertNotEqual(shots["off", 825], shots["off", 1000], "with full motion it slides")

    def test_the_setting_is_on_off_or_system(self):
        for motion, reduced in (("on", True), ("off", False), ("system", False)):
            _, docs, _ = harness.run("--headless", "--frames", "5", "--dump-state",
                                     settings={"reduce_motion": motion})
            self.assertEqual(docs[-1]["reduceMotion"], reduced, motion)
        code, _, err = harness.run("--headless", "--frames", "5",
                                   settings={"reduce_motion": "sideways"}, check=False)
        self.assertEqual(code, 2)
        self.assertIn('"reduce_motion" must be "system", "on" or "off"', err)

    def test_a_window_follows_the_desktop_and_its_recording_replays_with_it(self):
        work = tempfile.mkdtemp(prefix="tilvara-desktop-motion-")
        tools = os.path.join(work, "bin")
        os.mkdir(tools)
        # GNOME with its animations switched off, as gsettings tells it.
        gsettings = os.path.join(tools, "gsettings")
        with open(gsettings, "w") as f:
            f.write('#!/bin/sh\n[ "$3" = enable-animations ] && echo false\n')
        os.chmod(gsettings, 0o755)
        env = dict(harness.environment(window=True), XDG_CURRENT_DESKTOP="GNOME",
                   PATH=tools + os.pathsep + os.environ.get("PATH", ""),
                   XDG_CONFIG_HOME=os.path.join(work, "config"))
        recording = os.path.join(work, "session.jsonl")
        p = subprocess.run([harness.BINARY, "--frames", "60", "--dump-state",
                            "--data-dir", os.path.join(work, "data"), "--record", recording],
                           capture_output=True, text=True, timeout=100, env=env)
        self.assertEqual(p.returncode, 0, p.stderr[-2000:])
        window = json.loads(p.stdout.splitlines()[-1])
        self.assertTrue(window["reduceMotion"])
        self.assertIn("Motion: reduced, as the desktop asks "
                      "(org.gnome.desktop.interface enable-animations)", window["log"])
        with open(recording) as f:
            self.assertEqual(json.loads(f.readline()), {"frame": 0, "reduceMotion": True})
        replay = subprocess.run([harness.BINARY, "--headless", "--dump-state", "--replay",
                                 recording], capture_output=True, text=True, timeout=100,
                                env=harness.environment())
        self.assertEqual(replay.returncode, 0, replay.stderr[-2000:])
        self.assertTrue(json.loads(replay.stdout.splitlines()[-1])["reduceMotion"],
                        "the headless replay keeps the window's choice")


if __name__ == "__main__":
    harness.setup()
    unittest.main()
