"""The window player: the game in a real window on a virtual X display (Xvfb), with and
without a window manager, played as a restless person plays a desktop game, and judged by
what the display shows.

  window_monkey.py BINARY [--minutes M | --runs S ...] [--seed S] [--wm both|openbox|none]
                   [--workers W] [--keep DIR]
  window_monkey.py --self-test

Each run starts from a saved position and settings made from its seed (as the random player's)
and plays for a while with raw input through xdotool: mouse drags from the tray (slow, quick,
clicks that do not move), clicks on the buttons the game shows, Escape, random resizes and
maximising, minimising and restoring, focus switched to another window and back, a button
held down while the window is minimised. Each run ends in one of the ways a desktop game
ends: the window manager closes it in the middle of a placement, the system stops it
(SIGTERM), or it is killed (SIGKILL) right after it lost the keyboard focus or was minimised,
or at a random moment. Throughout, the player checks that the process lives, and now and then
(and after every resize) that the window's pixels, read back from the display, equal the
picture of the game's state (the game draws it whole on SIGUSR1, with its state document).
After the end, a restart must show what the preference file holds, and the game as it was
when it last saved; a clean exit's recording (--record) must replay headless to the same end,
twice. A run that fails keeps its files in DIR/seed-S/ (the actions taken, the game's output,
the recording, the pictures) and prints the command that plays it again."""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import zlib
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import monkey  # noqa: E402
from xvfb import start_xvfb  # noqa: E402

DISPLAY = (1366, 768)
PROMPT = 8.0  # seconds a snapshot may take to answer
# Seconds after which a still window must show the picture of its state: well past the
# second of frames the game may go without drawing while its loop catches up.
CATCH_UP = 2.0


class Failure(Exception):
    pass


def run_cmd(argv, env, timeout=10, check=False):
    return subprocess.run(argv, env=env, capture_output=True, text=True, timeout=timeout,
                          check=check)


def xwd_rgb(path):
    """A window dump's width, height and pixels as RGB bytes (32-bit TrueColor, as Xvfb's)."""
    with open(path, "rb") as f:
        data = f.read()
    head = [int.from_bytes(data[i:i + 4], "big") for i in range(0, 100, 4)]
    size, width, height, order = head[0], head[4], head[5], head[7]
    line, colours = head[12], head[19]
    start = size + colours * 12
    r, g, b = (2, 1, 0) if order == 0 else (1, 2, 3)
    out = bytearray()
    for y in range(height):
        row = data[start + y * line:start + y * line + width * 4]
        out += bytes(v for i in range(0, len(row), 4) for v in (row[i + r], row[i + g], row[i + b]))
    return width, height, bytes(out)


def png_rgb(path):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                    "e2e"))
    import harness
    return harness.png_rgb(path)


def write_png(path, width, height, rgb):
    raw = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return (len(body).to_bytes(4, "big") + kind + body +
                zlib.crc32(kind + body).to_bytes(4, "big"))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", width.to_bytes(4, "big") +
                                             height.to_bytes(4, "big") + b"\x08\x02\0\0\0") +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def letterbox(window, game):
    """The picture's rectangle in the window, as the game rounds it (top-left origin)."""
    scale = min(window[0] / game[0], window[1] / game[1])
    w, h = game[0] * scale, game[1] * scale
    return (round((window[0] - w) / 2), round((window[1] - h) / 2), round(w), round(h))


def letterbox_corners(window, game):
    """Where the picture's top-left corner may stand: an offset that falls on half a pixel
    rounds either way (the game's arithmetic is single precision)."""
    scale = min(window[0] / game[0], window[1] / game[1])
    sides = []
    for size, picture in ((window[0], game[0] * scale), (window[1], game[1] * scale)):
        exact = (size - picture) / 2
        near_half = abs(exact - int(exact) - 0.5) < 0.01
        sides.append({int(exact), int(exact) + 1} if near_half else {round(exact)})
    return [(x, y) for x in sorted(sides[0]) for y in sorted(sides[1])]


def picture_mismatch(dump, offset, corner, picture):
    """Pixels of a window dump (`dump`: width, height, RGB rows) that differ from `picture`
    (width, height, RGB rows) put with its top-left corner at `corner` in the window, and
    pixels beside it that are not black. The dump's first pixel is the window's pixel at
    `offset` (a window partly off the screen is read back only where it is on it)."""
    wa, ha, pixels = dump
    pw, ph, rgb = picture
    wrong = bars = 0
    for row in range(ha):
        line = pixels[row * wa * 3:(row + 1) * wa * 3]
        local = row + offset[1]
        # The part of the row the picture covers, in dump columns.
        first = min(max(corner[0] - offset[0], 0), wa)
        last = min(max(corner[0] + pw - offset[0], 0), wa)
        if not corner[1] <= local < corner[1] + ph:
            first = last = 0
        outside = line[:first * 3] + line[last * 3:]
        if outside.count(0) != len(outside):
            bars += sum(1 for i in range(0, len(outside), 3) if outside[i:i + 3] != b"\0\0\0")
        if last > first:
            start = ((local - corner[1]) * pw + (first + offset[0] - corner[0])) * 3
            want = rgb[start:start + (last - first) * 3]
            have = line[first * 3:last * 3]
            if have != want:
                wrong += sum(1 for i in range(0, len(have), 3) if have[i:i + 3] != want[i:i + 3])
    return wrong, bars


class Display:
    """A virtual X display, a window manager on it or not, and another window to switch to."""

    def __init__(self, wm):
        self.wm = wm
        self.xvfb, self.name = start_xvfb(f"{DISPLAY[0]}x{DISPLAY[1]}x24")
        self.env = dict(os.environ, DISPLAY=self.name, SDL_AUDIODRIVER="dummy")
        self.env.pop("SDL_VIDEODRIVER", None)
        self.procs = []
        if wm:
            self.procs.append(subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                               stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
            time.sleep(0.3)
        self.procs.append(subprocess.Popen(["xclock", "-geometry", "120x120+0+0"], env=self.env,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.other = self.find("xclock")

    def find(self, name, timeout=10.0):
        end = time.time() + timeout
        while time.time() < end:
            # Only a shown window: a program may make and drop others while it starts.
            ids = run_cmd(["xdotool", "search", "--onlyvisible", "--name", name],
                          self.env).stdout.split()
            if ids:
                return ids[0]
            time.sleep(0.1)
        return None

    def close(self):
        for p in self.procs + [self.xvfb]:
            p.terminate()
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()


class Game:
    """The game's process in a window: its output read as it comes, its window found."""

    def __init__(self, binary, display, work, seed, log):
        self.display, self.work, self.log = display, work, log
        self.env = dict(display.env, ASAN_OPTIONS="detect_leaks=0")
        self.err = open(os.path.join(work, "stderr.txt"), "w")
        self.argv = [binary, "--seed", str(seed), "--prefs", "run-prefs.json", "--data-dir",
                     "data", "--settings", "settings.json", "--screenshot", "snapshot.png",
                     "--record", "record.jsonl", "--dump-state"]
        self.proc = subprocess.Popen(self.argv, cwd=work, env=self.env, stdout=subprocess.PIPE,
                                     stderr=self.err, text=True)
        self.lines = []
        self.cond = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        self.wid = display.find("Tilvara", 20.0)
        self.doc = None

    def _read(self):
        for line in self.proc.stdout:
            with self.cond:
                self.lines.append(line)
                self.cond.notify_all()
        with self.cond:
            self.lines.append(None)
            self.cond.notify_all()

    def alive(self):
        return self.proc.poll() is None

    def check_alive(self, what):
        if not self.alive():
            raise Failure(f"the game died (exit {self.proc.returncode}) after {what}: " +
                          self.stderr_tail())

    def stderr_tail(self):
        self.err.flush()
        with open(os.path.join(self.work, "stderr.txt"), errors="replace") as f:
            lines = [l.rstrip() for l in f if not l.startswith("D ")]
        return " | ".join(lines[-6:])

    def xdo(self, *args):
        self.log.append([round(time.time(), 3), "xdotool", *map(str, args)])
        run_cmd(["xdotool", *map(str, args)], self.env)

    def placement(self):
        """The window's position on the display and its size."""
        out = run_cmd(["xdotool", "getwindowgeometry", "--shell", self.wid], self.env).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        size = int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))
        if size[0] <= 0 or size[1] <= 0:
            raise Failure(f"the game's window {self.wid} has no size on the display")
        return int(values.get("X", 0)), int(values.get("Y", 0)), size[0], size[1]

    def geometry(self):
        return self.placement()[2:]

    def snapshot(self):
        """The game's state document (with touch points) and its picture drawn whole."""
        with self.cond:
            seen = len(self.lines)
        if os.path.exists(os.path.join(self.work, "snapshot.png")):
            os.remove(os.path.join(self.work, "snapshot.png"))
        self.proc.send_signal(signal.SIGUSR1)
        end = time.time() + PROMPT
        with self.cond:
            while len(self.lines) == seen and time.time() < end:
                self.cond.wait(0.1)
            line = self.lines[seen] if len(self.lines) > seen else None
        self.check_alive("a snapshot")
        if not line:
            raise Failure(f"no state document within {PROMPT} s of SIGUSR1")
        self.doc = json.loads(line)
        return self.doc

    def to_window(self, point):
        """A game point (origin bottom left) in window pixels."""
        game = self.doc["touchPoints"]["screen"]
        x, y, w, h = letterbox(self.geometry(), game)
        return (int(x + point[0] * w / game[0]), int(y + (game[1] - point[1]) * h / game[1]))


class Run:
    def __init__(self, binary, seed, wm, keep, without=()):
        self.binary, self.seed, self.wm, self.keep = binary, seed, wm, keep
        self.without = set(without)
        self.rng = random.Random(seed)
        self.log = []
        self.figures = {"pictures": 0, "moving": 0, "again": 0}

    # Input --------------------------------------------------------------------------------
    def drag(self, g):
        tp = g.doc["touchPoints"]
        slots = [s for s in tp.get("traySlots", []) if s]
        cells = tp.get("cells") or []
        if not slots or not cells:
            return
        rng = self.rng
        start = rng.choice(slots)
        pitch = abs(cells[0][1][1] - cells[0][0][1]) if len(cells[0]) > 1 else 80
        column = rng.choice(cells)
        cell = rng.choice(column)
        # The block floats above the finger: the finger goes about 3.5 cells lower.
        end = (cell[0] + rng.uniform(-pitch, pitch), cell[1] - 3.5 * pitch)
        style = rng.choice(["slow", "quick", "click"])
        sx, sy = g.to_window(start)
        g.xdo("mousemove", "--window", g.wid, sx, sy)
        g.xdo("mousedown", "1")
        steps = {"slow": rng.randint(10, 30), "quick": rng.randint(2, 4), "click": 0}[style]
        ex, ey = g.to_window(end)
        for i in range(1, steps + 1):
            t = i / steps
            g.xdo("mousemove", "--window", g.wid, int(sx + (ex - sx) * t), int(sy + (ey - sy) * t))
            time.sleep(rng.uniform(0.005, 0.03))
        time.sleep(rng.uniform(0.05, 0.3) if style != "click" else 0.07)
        g.xdo("mouseup", "1")

    def click(self, g, name=None):
        buttons = g.doc["touchPoints"].get("buttons", {})
        if not buttons:
            return
        name = name or self.rng.choice(sorted(n for n in buttons if n != "QuitYesButton") or
                                       ["QuitYesButton"])
        if name not in buttons:
            return
        x, y = g.to_window(buttons[name])
        g.xdo("mousemove", "--window", g.wid, x, y)
        g.xdo("click", "1")

    def resize(self, g):
        w = self.rng.randint(180, DISPLAY[0])
        h = self.rng.randint(320, DISPLAY[1])
        g.xdo("windowsize", g.wid, w, h)

    def maximise(self, g):
        if self.wm:
            how = self.rng.choice(["add", "remove"])
            g.log.append([round(time.time(), 3), "wmctrl", how, "maximized"])
            run_cmd(["wmctrl", "-i", "-r", g.wid, "-b", f"{how},maximized_vert,maximized_horz"],
                    g.env)
        else:
            g.xdo("windowmove", g.wid, 0, 0)
            g.xdo("windowsize", g.wid, DISPLAY[0], DISPLAY[1])

    def minimise(self, g):
        g.xdo("windowminimize" if self.wm else "windowunmap", g.wid)

    def restore(self, g):
        g.xdo("windowmap", g.wid)
        if self.wm:
            g.xdo("windowactivate", g.wid)

    def switch_away(self, g):
        other = g.display.other
        if other:
            g.xdo("windowactivate" if self.wm else "windowfocus", other)

    def switch_back(self, g):
        g.xdo("windowactivate" if self.wm else "windowfocus", g.wid)

    # Checks -------------------------------------------------------------------------------
    def dump_window(self, g, path):
        if run_cmd(["xwd", "-id", g.wid, "-silent", "-out", path], g.env).returncode != 0:
            time.sleep(0.3)
            g.check_alive("reading the window back")
            raise Failure("the window could not be read back from the display")

    def look(self, g):
        """One look at the window: None when it shows the picture of its state, "moving" when
        it changed while it was read, else what differs (window.png is then written)."""
        if g.snapshot()["ads"]["showing"]:
            # A full-screen ad animates: put it away first, as a person would.
            self.click(g, "AdClose")
            time.sleep(0.8)
        a = os.path.join(g.work, "window-a.xwd")
        b = os.path.join(g.work, "window-b.xwd")
        self.dump_window(g, a)
        doc = g.snapshot()
        self.dump_window(g, b)
        wa, ha, before = xwd_rgb(a)
        _, _, after = xwd_rgb(b)
        if before != after:
            return "moving"
        pw, ph, picture = png_rgb(os.path.join(g.work, "snapshot.png"))
        # A window that reaches past the display's edge (no window manager keeps it on
        # the screen) is read back only where it is on the screen.
        wx, wy, ww, wh = g.placement()
        offset = (max(0, -wx), max(0, -wy))
        game = doc["touchPoints"]["screen"]
        _, _, w, h = letterbox((ww, wh), game)
        corners = letterbox_corners((ww, wh), game)
        results = [picture_mismatch((wa, ha, before), offset, c, (pw, ph, picture))
                   for c in corners]
        self.figures["pictures"] += 1
        best = min(range(len(corners)), key=lambda i: sum(results[i]))
        wrong, bars = results[best]
        if (pw, ph) == (w, h) and not wrong and not bars:
            return None
        x, y = corners[best]
        write_png(os.path.join(g.work, "window.png"), wa, ha, before)
        return (f"the window ({ww} x {wh}, {wa} x {ha} of it on the display) does not show the "
                f"picture of its state ({pw} x {ph} at {x}, {y}; expected {w} x {h}): {wrong} "
                f"pixels of the picture differ, {bars} pixels beside it are not black "
                "(window.png against snapshot.png)")

    def picture(self, g):
        """The window's pixels against the picture of the state, once the screen is still.
        The snapshot draws the state of the frame it is taken in, and a loop that is catching
        up skips drawing frames (up to a second of them): for that long a still window may
        rightly show an older picture. A window that differs is looked at again CATCH_UP
        seconds later, and fails when it still differs."""
        time.sleep(0.4)
        earlier = None
        for _ in range(5):
            seen = self.look(g)
            if seen is None:
                return
            if seen == "moving":
                earlier = None  # the game is drawing: what the last look saw was passing
                time.sleep(0.5)
                continue
            if earlier:
                raise Failure(f"{seen}, and so did a look {CATCH_UP:g} s before")
            earlier = seen
            self.figures["again"] += 1
            time.sleep(CATCH_UP)
        self.figures["moving"] += 1

    def held_through_minimise(self, g):
        """A button held down as the window is minimised: the first click after the restore
        must still work (here: pause opens or closes the pause menu)."""
        doc = g.snapshot()
        tp = doc["touchPoints"]
        if doc.get("state") != "Playing" or any(doc["screens"].values()) or \
                doc["ads"]["showing"] or "MenuPauseButton" not in tp["buttons"]:
            return
        cells = tp["cells"]
        x, y = g.to_window(cells[3][7])
        g.xdo("mousemove", "--window", g.wid, x, y)
        g.xdo("mousedown", "1")
        time.sleep(0.2)
        self.minimise(g)
        time.sleep(0.5)
        g.xdo("mouseup", "1")
        self.restore(g)
        time.sleep(1.0)
        g.check_alive("a restore")
        before = g.snapshot()
        if before["ads"]["showing"] or any(before["screens"].values()) or \
                "MenuPauseButton" not in before["touchPoints"]["buttons"]:
            return  # an ad or a screen came with the return: nothing to judge
        self.click(g, "MenuPauseButton")
        time.sleep(1.0)
        after = g.snapshot()
        if after["screens"]["pauseMenu"] == before["screens"]["pauseMenu"] and \
                not after["ads"]["showing"]:
            raise Failure("the first click after a restore did nothing: a button was held down "
                          "as the window was minimised, then pause was clicked and the pause "
                          "menu stayed " + ("open" if after["screens"]["pauseMenu"] else "closed"))

    # The end and the restart --------------------------------------------------------------
    def restart(self, work, expected, why):
        """A restart must show the saved game, and `expected` (a state document) when given."""
        with open(os.path.join(work, "run-prefs.json")) as f:
            stored = json.load(f)
        ints, texts = stored.get("int", {}), stored.get("string", {})
        p = subprocess.run([self.binary, "--headless", "--frames", "120", "--seed", str(self.seed),
                            "--prefs", "run-prefs.json", "--data-dir", "data", "--settings",
                            "settings.json", "--dump-state"], cwd=work, capture_output=True,
                           text=True, env=dict(os.environ, SDL_VIDEODRIVER="offscreen",
                                               SDL_AUDIODRIVER="dummy"), timeout=120)
        if p.returncode != 0:
            raise Failure(f"the restart after {why} failed (exit {p.returncode})")
        doc = json.loads(p.stdout.splitlines()[-1])
        if doc["highScore"] != ints.get("prefs_high_score", 0):
            raise Failure(f"the restart after {why} shows a best score the file does not hold")
        if ints.get("prefs_shown_tutorial") != 1:
            return  # the tutorial starts again from its first step, with the score at 0
        if doc["score"] != ints.get("prefs_last_score", 0):
            raise Failure(f"the restart after {why} shows a score the file does not hold")
        if not expected:
            return
        live = (monkey.board_cells(json.dumps(expected["board"])),
                [(s["id"], s["type"]) for s in expected["tray"]], expected["score"])
        back = (monkey.board_cells(json.dumps(doc["board"])),
                [(s["id"], s["type"]) for s in doc["tray"]], doc["score"])
        if expected["state"] == "Playing" and live != back:
            raise Failure(f"the restart after {why} does not restore the game: it shows score "
                          f"{back[2]}, {len(back[0])} cells filled and the tray {back[1]}; the "
                          f"game had score {live[2]}, {len(live[0])} cells and {live[1]}")

    def replay(self, g, exit_doc):
        """The recording of a clean exit replays headless to the same end, twice."""
        with open(os.path.join(g.work, "stderr.txt"), errors="replace") as f:
            lines = [l for l in f if "; replay: " in l]
        if not lines or not exit_doc:
            raise Failure("a clean exit printed no replay command")
        # The command names the game as it was started; here it is this binary.
        command = [self.binary] + lines[-1].split("; replay: ", 1)[1].split()[1:]
        ends = []
        for i in range(2):
            # A replay plays in a fresh data folder of its own and leaves the recording alone.
            p = subprocess.run(command + ["--dump-state"],
                               cwd=g.work, capture_output=True, text=True, timeout=300,
                               env=dict(os.environ, SDL_VIDEODRIVER="offscreen",
                                        SDL_AUDIODRIVER="dummy"))
            if p.returncode != 0:
                why = [l for l in p.stderr.splitlines() if l.startswith("tilvara:")][-1:]
                raise Failure(f"replay {i + 1} of the recording failed (exit {p.returncode})" +
                              (f": {why[0]}" if why else ""))
            doc = json.loads(p.stdout.splitlines()[-1])
            ends.append((doc["state"], doc["score"], doc["highScore"],
                         monkey.board_cells(json.dumps(doc["board"])),
                         [(s["id"], s["type"]) for s in doc["tray"]]))
        window_end = (exit_doc["state"], exit_doc["score"], exit_doc["highScore"],
                      monkey.board_cells(json.dumps(exit_doc["board"])),
                      [(s["id"], s["type"]) for s in exit_doc["tray"]])
        if ends[0] != ends[1]:
            raise Failure("two replays of one recording end differently")
        if ends[0] != window_end:
            raise Failure(f"the recording replays to another end: score {ends[0][1]}, state "
                          f"{ends[0][0]}; the window ended with score {window_end[1]}, state "
                          f"{window_end[0]}")

    def finish(self, g):
        rng = self.rng
        ways = ["sigterm", "kill after a minimise", "kill"]
        if "switch-kill" not in self.without:
            ways.append("kill after a switch")
        if self.wm:
            ways.append("closed mid-placement")
        way = rng.choice(ways)
        self.log.append([round(time.time(), 3), "end", way])
        if way in ("closed mid-placement", "sigterm"):
            if way == "closed mid-placement":
                self.drag(g)
                time.sleep(rng.uniform(0.0, 0.15))
                run_cmd(["wmctrl", "-i", "-c", g.wid], g.env)
            else:
                g.proc.send_signal(signal.SIGTERM)
            try:
                g.proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                raise Failure(f"the game did not end within 30 s of being {way}")
            with g.cond:
                lines = [l for l in g.lines if l]
            exit_doc = json.loads(lines[-1]) if lines else None
            if g.proc.returncode != 0:
                raise Failure(f"the game ended with exit {g.proc.returncode} when {way}: " +
                              g.stderr_tail())
            self.restart(g.work, exit_doc if way == "sigterm" else None, way)
            if "replay" not in self.without:
                self.replay(g, exit_doc)
            return
        expected = None
        if way != "kill":
            # The game at rest, then the keyboard focus goes elsewhere (or the window is
            # minimised): the game in progress must be saved before the kill.
            time.sleep(1.5)
            expected = g.snapshot()
            if expected["ads"]["showing"] or any(expected["screens"].values()):
                expected = None
            if way == "kill after a switch":
                self.switch_away(g)
            else:
                self.minimise(g)
            time.sleep(0.6)
        g.proc.kill()
        g.proc.wait()
        self.restart(g.work, expected, way)

    def play(self):
        work = tempfile.mkdtemp(prefix=f"tilvara-window-{self.seed}-")
        self.work = work
        rng = self.rng
        prefs, settings = monkey.make_prefs(rng), monkey.make_settings(rng)
        for name, value in (("prefs.json", prefs), ("run-prefs.json", prefs),
                            ("settings.json", settings)):
            with open(os.path.join(work, name), "w") as f:
                json.dump(value, f)
        display = Display(self.wm)
        g = None
        try:
            g = Game(self.binary, display, work, self.seed, self.log)
            if not g.wid:
                g.check_alive("its start")
                raise Failure("the game's window did not appear within 20 s")
            # Input during the start-up, then play.
            time.sleep(rng.uniform(0.2, 3.0))
            g.snapshot()
            deadline = time.time() + rng.uniform(15, 35)
            while time.time() < deadline:
                r = rng.random()
                if r < 0.3:
                    self.drag(g)
                    what = "a drag"
                elif r < 0.48:
                    self.click(g)
                    what = "a click"
                elif r < 0.53:
                    g.xdo("key", "--window", g.wid, "Escape")
                    what = "Escape"
                elif r < 0.68 and "resize" in self.without:
                    what = "nothing (no resizes in this run)"
                elif r < 0.63:
                    self.resize(g)
                    g.check_alive("a resize")
                    self.picture(g)
                    what = "a resize"
                elif r < 0.68:
                    self.maximise(g)
                    g.check_alive("maximising")
                    self.picture(g)
                    what = "maximising"
                elif r < 0.75:
                    self.minimise(g)
                    time.sleep(rng.uniform(0.1, 1.5))
                    self.restore(g)
                    what = "a minimise and restore"
                elif r < 0.83:
                    self.switch_away(g)
                    time.sleep(rng.uniform(0.1, 1.5))
                    self.switch_back(g)
                    what = "a focus switch"
                elif r < 0.87 and "held" not in self.without:
                    self.held_through_minimise(g)
                    what = "a button held through a minimise"
                else:
                    self.picture(g)
                    what = "a look at the picture"
                g.check_alive(what)
                time.sleep(rng.uniform(0.0, 0.6))
                g.snapshot()
            self.finish(g)
            return None
        except Failure as e:
            return str(e)
        except Exception as e:  # a fault of the player itself is reported like the game's
            import traceback
            return f"the window player failed: {e!r} " + traceback.format_exc(limit=3)
        finally:
            if g and g.alive():
                g.proc.kill()
                g.proc.wait()
            if g:
                g.err.close()
            display.close()
            with open(os.path.join(work, "actions.jsonl"), "w") as f:
                f.write("".join(json.dumps(a) + "\n" for a in self.log))

    def keep_or_clean(self, failure):
        if not failure:
            shutil.rmtree(self.work, ignore_errors=True)
            return None
        kept = os.path.join(self.keep, f"window-seed-{self.seed}")
        shutil.rmtree(kept, ignore_errors=True)
        shutil.rmtree(os.path.join(self.work, "data"), ignore_errors=True)
        shutil.move(self.work, kept)
        return kept


def play_one(binary, seed, wm, keep, without=()):
    run = Run(binary, seed, wm, keep, without)
    failure = run.play()
    kept = run.keep_or_clean(failure)
    if not failure:
        return seed, None, run.figures
    here = os.path.abspath(__file__)
    replay = f"python3 {here} {binary} --runs {seed} --wm {'openbox' if wm else 'none'}"
    if without:
        replay += " --without " + ",".join(sorted(without))
    if os.path.exists(os.path.join(kept, "record.jsonl")):
        replay += f"; the session's own recording: {kept}/record.jsonl (with record.jsonl.prefs" \
                  ".json, headless)"
    return seed, f"{failure}\n  kept in {kept}\n  replay: {replay}", run.figures


def self_test():
    """The picture check's verdicts on scripted looks (no display): a still window behind its
    state passes once a later look finds it caught up, and fails when it is still behind."""
    wrong = "the window does not show the picture of its state"
    cases = [
        (["match"], None),
        ([wrong, "match"], None),  # the loop was catching up
        ([wrong, wrong], "fails"),  # a picture lost: still wrong two seconds later
        ([wrong, "moving", wrong, "match"], None),  # drawn in between: the first was passing
        ([wrong, "moving", wrong, wrong], "fails"),
        (["moving"] * 5, None),  # never still: counted as moving
    ]
    time.sleep = lambda seconds: None
    bad = []
    for looks, expected in cases:
        run = Run("game", 1, False, "")
        seen = iter(looks)  # past the script the window is moving
        run.look = lambda g: (lambda v: None if v == "match" else v)(next(seen, "moving"))
        try:
            run.picture(None)
            verdict = None
        except Failure:
            verdict = "fails"
        if verdict != expected:
            bad.append(f"{looks}: expected {expected or 'a pass'}, found {verdict or 'a pass'}")
    for line in bad:
        print("self-test: " + line)
    if not bad:
        print(f"self-test: {len(cases)} sequences of looks judged as expected")
    return 1 if bad else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--minutes", type=float, default=1.0,
                        help="start runs until this much time has passed")
    parser.add_argument("--runs", type=int, nargs="*", help="only these run seeds (a replay)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the first run")
    parser.add_argument("--wm", choices=["both", "openbox", "none"], default="both")
    parser.add_argument("--workers", type=int, default=1)
    parser.add_argument("--keep", default="monkey-failures")
    parser.add_argument("--without", default="",
                        help="leave out kinds of action or check, comma-separated: resize "
                        "(resizes and maximising), held (a button held through a minimise), "
                        "switch-kill (the kill after a focus switch), replay (replaying the "
                        "recording)")
    args = parser.parse_args()
    without = {w for w in args.without.split(",") if w}
    args.binary = os.path.abspath(args.binary)
    for tool in ["Xvfb", "xdotool", "xwd", "xclock"] + (["openbox", "wmctrl"]
                                                        if args.wm != "none" else []):
        if not shutil.which(tool):
            print(f"window player: {tool} is not installed (the test packages of the Makefile "
                  "bring it); skipped")
            sys.exit(77)
    os.makedirs(args.keep, exist_ok=True)
    start = time.time()
    failures, done, figures = {}, [], {"pictures": 0, "moving": 0, "again": 0}
    lock = threading.Lock()
    seeds = iter(args.runs) if args.runs else iter(range(args.seed, args.seed + 10 ** 9))

    def wm_of(seed):
        return {"both": seed % 2 == 1, "openbox": True, "none": False}[args.wm]

    def worker():
        while True:
            with lock:
                if not args.runs and time.time() - start > args.minutes * 60:
                    return
                seed = next(seeds, None)
            if seed is None:
                return
            seed, failure, f = play_one(args.binary, seed, wm_of(seed), args.keep, without)
            with lock:
                done.append(seed)
                for k in figures:
                    figures[k] += f[k]
                if failure:
                    failures[seed] = failure
                    print(f"seed {seed} ({'openbox' if wm_of(seed) else 'no window manager'}): "
                          f"{failure}", flush=True)

    with ThreadPoolExecutor(max_workers=args.workers) as pool:
        for future in [pool.submit(worker) for _ in range(args.workers)]:
            future.result()
    print(f"window player: {len(done)} runs ({', '.join(map(str, sorted(done)[:3]))}..), "
          f"{args.workers} workers, {time.time() - start:.0f} s, {figures['pictures']} pictures "
          f"compared ({figures['moving']} looks found the picture moving, "
          f"{figures['again']} a picture behind its state and looked again): {len(failures)} "
          "runs failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
