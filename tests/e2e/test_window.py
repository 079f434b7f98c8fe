"""The window build's own path, smoke-tested without a display: SDL's offscreen video driver and
its dummy audio device, real-time frames, the mouse's finger driven by a script. A block is
dragged onto the board, the game is saved on the way out, and a picture comes back.

On a virtual X display (Xvfb, Mesa's software GL) the game redraws and presents only what
changed; there every frame drawn from its damage is checked against a whole redraw."""
import json
import os
import shutil
import struct
import subprocess
import tempfile
import unittest

import harness


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    return struct.unpack(">II", head[16:24])


def write_json(folder, name, value):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        json.dump(value, f)
    return path


class Window(unittest.TestCase):
    def test_a_scripted_session_through_the_window_places_a_block_and_saves_it(self):
        work = tempfile.mkdtemp(prefix="tilvara-window-")
        prefs = write_json(work, "prefs.json", harness.TUTORIAL_DONE)
        shot = os.path.join(work, "shot.png")
        # No ads: play starts once the start-up's wait for the first one has run out (frame
        # 520 or so), and the drag comes after it.
        code, docs, err = harness.run("--frames", "660", "--seed", "4", "--prefs", prefs,
                                      "--dump-state", "--screenshot", shot,
                                      settings={"ad_fill": 0},
                                      script=['{"frame": 570, "drag": {"slot": 1, '
                                              '"cell": [3, 3]}}', '{"frame": 650, "dump": true}'],
                                      timeout=100)
        self.assertEqual(code, 0, err[-2000:])
        self.assertNotIn("did not reach its cell", err)
        placed = docs[0]
        self.assertEqual(placed["state"], "Playing")
        self.assertGreater(placed["score"], 0)
        self.assertEqual(placed["tray"][1]["id"], "")
        with open(prefs) as f:
            saved = json.load(f)
        self.assertEqual(saved["int"].get("prefs_last_score"), placed["score"],
                         "leaving the window saves the game in progress")
        width, height = png_size(shot)
        self.assertGreater(width, 0)
        self.assertGreater(height, width, "the picture is portrait")


def start_xvfb():
    """A virtual display of a phone's shape; returns the server and its display name."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             "1080x1920x24", "-nolisten", "tcp", "-noreset"],
                            pass_fds=[write_end], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def finger(frame, path, hold=0):
    """Raw touches along `path` (game points), one a frame, resting `hold` frames at the end."""
    (x, y), rest = path[0], path[1:]
    lines = [{"frame": frame, "touch": "began", "x": x, "y": y}]
    for i, (x, y) in enumerate(rest + [rest[-1]] * hold, start=1):
        lines.append({"frame": frame + i, "touch": "moved", "x": x, "y": y})
    lines.append({"frame": frame + len(rest) + hold + 1, "touch": "ended", "x": x, "y": y})
    return lines


@unittest.skipUnless(shutil.which("Xvfb"), "needs Xvfb")
class DamageOnADisplay(unittest.TestCase):
    def test_every_frame_drawn_from_its_damage_matches_a_whole_redraw(self):
        work = tempfile.mkdtemp(prefix="tilvara-damage-")
        prefs = write_json(work, "prefs.json", harness.TUTORIAL_DONE)
        settings = write_json(work, "settings.json", {"ad_fill": 0})
        # A person's session after play starts: a slow drag that overshoots and comes back, a
        # flick from another slot, a block lifted and dropped off the board, taps while
        # blocks land, the pause menu opened and closed.
        slow = [(360 + 4 * i, 215 + 12 * i) for i in range(40)] + \
               [(520 - 3 * i, 695 - 5 * i) for i in range(25)]
        flick = [(140 + 30 * i, 215 + 60 * i) for i in range(8)]
        off = [(580, 215 + 40 * i) for i in range(30)] + [(700, 1250)] * 3
        script = (finger(570, slow, hold=15) + finger(680, flick, hold=5) +
                  [{"frame": 700, "touch": "began", "x": 360, "y": 900},
                   {"frame": 702, "touch": "ended", "x": 360, "y": 900}] +
                  finger(760, off) +
                  [{"frame": 860, "click": "MenuPauseButton"}, {"frame": 930, "key": "back"},
                   {"frame": 1000, "dump": True}])
        xvfb, display = start_xvfb()
        try:
            env = harness.environment(window=True)
            env.pop("SDL_VIDEODRIVER")
            script_path = os.path.join(work, "script.jsonl")
            with open(script_path, "w") as f:
                f.write("".join(json.dumps(line) + "\n" for line in script))
            p = subprocess.run([harness.BINARY, "--frames", "1010", "--seed", "4", "--prefs",
                                prefs, "--settings", settings, "--data-dir", os.path.join(work, "data"), "--script",
                                script_path, "--dump-state"],
                               env=dict(env, DISPLAY=display, TILVARA_CHECK_DAMAGE="1"),
                               capture_output=True, text=True, timeout=120)
        finally:
            xvfb.terminate()
            xvfb.wait()
        self.assertEqual(p.returncode, 0, p.stderr[-2000:])
        lines = [l for l in p.stderr.splitlines() if l.startswith("damage check:")]
        self.assertEqual(len(lines), 1, p.stderr[-2000:])
        drawn, differ = [int(w) for w in lines[0].split() if w.isdigit()]
        self.assertGreater(drawn, 20, "frames of a drag are drawn from their damage")
        self.assertEqual(differ, 0, lines[0])
        self.assertGreater(json.loads(p.stdout.splitlines()[-1])["placedBlockCount"], 0)


if __name__ == "__main__":
    harness.setup()
    unittest.main()
