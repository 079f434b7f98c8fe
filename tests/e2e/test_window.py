"""The window build's own path, smoke-tested without a display: SDL's offscreen video driver and
its dummy audio device, real-time frames, the mouse's finger driven by a script. A block is
dragged onto the board, the game is saved on the way out, and a picture comes back.

On a virtual X display (Xvfb, Mesa's software GL) the game redraws and presents only what
changed; there every frame drawn from its damage is checked against a whole redraw, and what
the window shows at the end, read back from the display, against the final screenshot."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import harness

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from xvfb import start_xvfb  # noqa: E402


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
        width, height = harness.png_size(shot)
        self.assertGreater(width, 0)
        self.assertGreater(height, width, "the picture is portrait")


def xwd_rgb(path):
    """A window dump's width, height and pixels as RGB bytes (32-bit TrueColor, as Xvfb's)."""
    with open(path, "rb") as f:
        data = f.read()
    head = [int.from_bytes(data[i:i + 4], "big") for i in range(0, 100, 4)]
    size, width, height, order = head[0], head[4], head[5], head[7]
    bits, line, colours = head[11], head[12], head[19]
    assert bits == 32, f"{bits} bits a pixel"
    start = size + colours * 12
    # Each pixel is 0x00RRGGBB in the dump's byte order: B G R x when least significant byte
    # first.
    r, g, b = (2, 1, 0) if order == 0 else (1, 2, 3)
    out = bytearray()
    for y in range(height):
        row = data[start + y * line:start + y * line + width * 4]
        out += bytes(v for i in range(0, len(row), 4) for v in (row[i + r], row[i + g], row[i + b]))
    return width, height, bytes(out)


def finger(frame, path, hold=0):
    """Raw touches along `path` (game points), one a frame, resting `hold` frames at the end."""
    (x, y), rest = path[0], path[1:]
    lines = [{"frame": frame, "touch": "began", "x": x, "y": y}]
    for i, (x, y) in enumerate(rest + [rest[-1]] * hold, start=1):
        lines.append({"frame": frame + i, "touch": "moved", "x": x, "y": y})
    lines.append({"frame": frame + len(rest) + hold + 1, "touch": "ended", "x": x, "y": y})
    return lines


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xwd"), "needs Xvfb and xwd")
class DamageOnADisplay(unittest.TestCase):
    def test_frames_drawn_from_their_damage_match_whole_redraws_and_the_window_shows_them(self):
        work = tempfile.mkdtemp(prefix="tilvara-damage-")
        prefs = write_json(work, "prefs.json", harness.TUTORIAL_DONE)
        settings = write_json(work, "settings.json", {"ad_fill": 0})
        # A person's session after play starts: a slow drag that overshoots and comes back, a
        # flick from another slot, a block lifted and dropped off the board, taps while
        # blocks land, the pause menu opened and closed, then a still screen.
        slow = [(360 + 4 * i, 215 + 12 * i) for i in range(40)] + \
               [(520 - 3 * i, 695 - 5 * i) for i in range(25)]
        flick = [(140 + 30 * i, 215 + 60 * i) for i in range(8)]
        off = [(580, 215 + 40 * i) for i in range(30)] + [(700, 1250)] * 3
        script = (finger(570, slow, hold=15) + finger(680, flick, hold=5) +
                  [{"frame": 700, "touch": "began", "x": 360, "y": 900},
                   {"frame": 702, "touch": "ended", "x": 360, "y": 900}] +
                  finger(760, off) +
                  [{"frame": 860, "click": "MenuPauseButton"},
                   {"frame": 930, "click": "MenuPauseButton"}, {"frame": 1000, "dump": True}])
        script_path = os.path.join(work, "script.jsonl")
        with open(script_path, "w") as f:
            f.write("".join(json.dumps(line) + "\n" for line in script))
        shot, shown = os.path.join(work, "shot.png"), os.path.join(work, "shown.xwd")
        xvfb, display = start_xvfb()
        try:
            env = dict(harness.environment(window=True), DISPLAY=display, TILVARA_CHECK_DAMAGE="1")
            env.pop("SDL_VIDEODRIVER")
            with open(os.path.join(work, "stderr.txt"), "w+") as err:
                game = subprocess.Popen(
                    [harness.BINARY, "--frames", "1090", "--seed", "4", "--prefs", prefs,
                     "--settings", settings, "--data-dir", os.path.join(work, "data"),
                     "--script", script_path, "--dump-state", "--screenshot", shot],
                    env=env, stdout=subprocess.PIPE, stderr=err, text=True)
                # Once the screen is still, what the window shows is read from the display;
                # the screenshot at the end redraws the whole picture.
                state = json.loads(game.stdout.readline())
                subprocess.run(["xwd", "-name", "Tilvara", "-silent", "-out", shown], env=env,
                               check=True, timeout=harness.scaled(30))
                game.stdout.read()
                code = game.wait(timeout=harness.scaled(120))
                err.seek(0)
                log = err.read()
        finally:
            xvfb.terminate()
            xvfb.wait()
        self.assertEqual(code, 0, log[-2000:])
        self.assertGreater(state["placedBlockCount"], 0)
        lines = [l for l in log.splitlines() if l.startswith("damage check:")]
        self.assertEqual(len(lines), 1, log[-2000:])
        drawn, differ = [int(w) for w in lines[0].split() if w.isdigit()]
        self.assertGreater(drawn, 20, "frames of a drag are drawn from their damage")
        self.assertEqual(differ, 0, lines[0])
        width, height, drawn_whole = harness.png_rgb(shot)
        shown_width, shown_height, on_screen = xwd_rgb(shown)
        self.assertEqual((shown_width, shown_height), (width, height))
        wrong = sum(1 for i in range(0, len(on_screen), 3)
                    if on_screen[i:i + 3] != drawn_whole[i:i + 3])
        self.assertEqual(wrong, 0, "pixels of the window that differ from a whole redraw")


if __name__ == "__main__":
    harness.setup()
    unittest.main()
