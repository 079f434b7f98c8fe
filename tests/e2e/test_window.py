"""The window build's own path, smoke-tested without a display: SDL's offscreen video driver and
its dummy audio device, real-time frames, the mouse's finger driven by a script. A block is
dragged onto the board, the game is saved on the way out, and a picture comes back.

On a virtual X display (Xvfb, Mesa's software GL) the game redraws and presents only what
changed; there every frame drawn from its damage is checked against a whole redraw, and what
the window shows at the end, read back from the display, against the final screenshot. A still
window that is unmapped and mapped again, or uncovered, shows its picture again; hidden, it
runs four frames a second."""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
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


class FrameClock:
    """Reads a game's state documents as they arrive and notes when each frame was reached."""

    def __init__(self, game):
        self.game = game
        self.seen = []  # (monotonic time, frame)
        self.thread = threading.Thread(target=self.read, args=(game.stdout,), daemon=True)
        self.thread.start()

    def read(self, stream):
        for line in stream:
            found = re.search(r'"frame":(\d+)', line)
            if found:
                self.seen.append((time.monotonic(), int(found.group(1))))

    def frame(self):
        return self.seen[-1][1] if self.seen else -1

    def wait_for(self, frame, timeout):
        end = time.monotonic() + timeout
        while self.frame() < frame:
            if self.game.poll() is not None:
                raise AssertionError(f"the game ended (exit {self.game.returncode}) before "
                                     f"frame {frame}")
            if time.monotonic() > end:
                raise AssertionError(f"frame {frame} not reached in {timeout} s")
            time.sleep(0.02)


@unittest.skipUnless(shutil.which("Xvfb") and shutil.which("xwd") and shutil.which("xdotool")
                     and shutil.which("xlogo"), "needs Xvfb, xwd, xdotool and xlogo")
class WindowOnADisplay(unittest.TestCase):
    """The game in a window on Xvfb, as a desktop session treats it: mapped and unmapped,
    covered by another window, resized. Its frames are counted from state documents printed
    every fourth frame; what it shows is read back from the display."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tilvara-shown-")
        prefs = write_json(self.work, "prefs.json", harness.TUTORIAL_DONE)
        settings = write_json(self.work, "settings.json", {"ad_fill": 0})
        script = os.path.join(self.work, "script.jsonl")
        with open(script, "w") as f:
            f.write("".join(json.dumps({"frame": n, "dump": True}) + "\n"
                            for n in range(540, 4000, 4)))
        self.shot = os.path.join(self.work, "shot.png")
        self.xvfb, display = start_xvfb()
        self.env = dict(harness.environment(window=True), DISPLAY=display)
        self.env.pop("SDL_VIDEODRIVER")
        self.stderr = open(os.path.join(self.work, "stderr.txt"), "w+")
        self.game = subprocess.Popen(
            [harness.BINARY, "--seed", "4", "--prefs", prefs, "--settings", settings,
             "--data-dir", os.path.join(self.work, "data"), "--script", script,
             "--screenshot", self.shot],
            env=self.env, stdout=subprocess.PIPE, stderr=self.stderr, text=True)
        self.frames = FrameClock(self.game)
        # Play has started (no ads: after the start-up's wait for one) and the screen is still.
        self.frames.wait_for(560, timeout=harness.scaled(60))
        self.window = self.xdotool("search", "--name", "^Tilvara$").split()[0]

    def tearDown(self):
        if self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        self.game.stdout.close()
        self.xvfb.terminate()
        self.xvfb.wait()
        self.stderr.close()

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True,
                              text=True, timeout=harness.scaled(30)).stdout

    def shown(self, name):
        """The window's pixels as the display holds them, a dozen frames after the last
        change (each state document is printed once its frame is drawn)."""
        self.frames.wait_for(self.frames.frame() + 12, timeout=harness.scaled(30))
        path = os.path.join(self.work, name + ".xwd")
        subprocess.run(["xwd", "-name", "Tilvara", "-silent", "-out", path], env=self.env,
                       check=True, capture_output=True, timeout=harness.scaled(30))
        return xwd_rgb(path)

    def quit(self):
        """Ends the game as the desktop does (SIGTERM); answers its exit code and log."""
        self.game.send_signal(signal.SIGTERM)
        code = self.game.wait(timeout=harness.scaled(60))
        self.stderr.seek(0)
        return code, self.stderr.read()

    def test_unmapped_it_steps_four_times_a_second_and_mapped_or_uncovered_it_shows_again(self):
        still = self.shown("still")
        self.xdotool("windowunmap", "--sync", self.window)
        # One state document after the unmap: the game has seen it by then.
        self.frames.wait_for(self.frames.frame() + 4, timeout=harness.scaled(30))
        hidden_from, started = self.frames.frame(), time.monotonic()
        time.sleep(3.0)
        hidden_frames = self.frames.frame() - hidden_from
        hidden_seconds = time.monotonic() - started
        self.xdotool("windowmap", "--sync", self.window)
        shown_from, started = self.frames.frame(), time.monotonic()
        remapped = self.shown("remapped")
        shown_frames = self.frames.frame() - shown_from
        shown_seconds = time.monotonic() - started
        # Another window over part of the game's, then gone: the part it covered is drawn again.
        cover = subprocess.Popen(["xlogo", "-geometry", "400x400+150+400"], env=self.env)
        self.xdotool("search", "--sync", "--onlyvisible", "--name", "^xlogo$")
        cover.terminate()
        cover.wait()
        uncovered = self.shown("uncovered")
        code, log = self.quit()
        self.assertEqual(code, 0, log[-2000:])
        # A frame every quarter of a second while unmapped (dumps every fourth frame: up to
        # four frames either way, and as many again for a late wake-up).
        self.assertLessEqual(abs(hidden_frames - 4 * hidden_seconds), 8,
                             f"{hidden_frames} frames in {hidden_seconds:.2f} s unmapped")
        # Mapped again, the frames go on at 60 a second without catching up the hidden time.
        self.assertLess(shown_frames, 60 * shown_seconds + 12,
                        f"{shown_frames} frames in {shown_seconds:.2f} s after mapping")
        self.assertEqual(remapped[:2], still[:2])
        self.assertTrue(remapped[2] == still[2], "the window mapped again shows its picture")
        self.assertTrue(uncovered[2] == still[2], "the window uncovered shows its picture")

    def test_a_window_made_larger_shows_its_picture_letterboxed(self):
        """On Mesa's software GL the first present after the window grows must not copy a
        rectangle of the new size from a back buffer of the old size (X would end the game
        with BadValue in X_ShmPutImage). The window grows within the display's 1080 pixels."""
        width, height, _ = self.shown("before")
        # At the display's left edge, so that all of it stays on the display (xwd reads only
        # what lies on it).
        self.xdotool("windowmove", self.window, "0", "0")
        self.xdotool("windowsize", self.window, str(width + 100), str(height))
        wide_width, wide_height, wide = self.shown("wide")
        code, log = self.quit()
        self.assertEqual(code, 0, log[-2000:])
        self.assertEqual((wide_width, wide_height), (width + 100, height))
        # The picture keeps its shape: the screenshot at exit (the picture alone) stands in
        # the middle, with 50 black columns on either side.
        shot_width, shot_height, shot = harness.png_rgb(self.shot)
        self.assertEqual((shot_width, shot_height), (width, height))
        for y in range(height):
            row = wide[y * wide_width * 3:(y + 1) * wide_width * 3]
            self.assertEqual(row[150:150 + width * 3], shot[y * width * 3:(y + 1) * width * 3],
                             f"row {y}")
            self.assertEqual(row[:150] + row[-150:], bytes(300), f"bars of row {y}")


if __name__ == "__main__":
    harness.setup()
    unittest.main()
