"""The window figures: the game in a real window on a virtual X display (Xvfb, Mesa's
software GL), measured from outside the process.

  bench_window.py GAME_BINARY          prints the table rows on their own
  (bench_table.py imports window_rows)

Each figure is the median of RUNS fresh processes, each with its own preference file (the
tutorial done) and data folder, ad_fill 0 (no interstitial over the board) and a dummy audio
driver:
- first present after exec: from just before exec to the first picture on screen (the game
  prints the moment when TILVARA_REPORT_FIRST_PRESENT is set);
- time to the play screen: from exec to the first state document in "Playing" (a scripted
  dump each frame from frame 1 on; window frames are 1/60 s on a fixed grid);
- CPU % of one core, read from /proc over MEASURE_SECONDS: on the still play screen, during
  a drag that keeps moving (a scripted finger circling over the board), and with the window
  unmapped (hidden, as a window manager does on minimising)."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from xvfb import start_xvfb

RUNS = 3
MEASURE_SECONDS = 10.0
# Start-up is over by then: with ad_fill 0 the start waits its full 7 s for the first
# interstitial, then fills the loading bar.
SETTLE_SECONDS = 12.0
DRAG_FRAME = int(SETTLE_SECONDS * 60)
SCREEN = "1080x1920x24"
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


class Game:
    """One windowed run of the game in a fresh folder."""

    def __init__(self, game, display, script_lines=(), stdout=subprocess.DEVNULL):
        self.folder = tempfile.mkdtemp(prefix="tilvara-window-")
        prefs = os.path.join(self.folder, "prefs.json")
        write(prefs, json.dumps({"int": {"prefs_shown_tutorial": 1}}))
        settings = os.path.join(self.folder, "settings.json")
        write(settings, json.dumps({"ad_fill": 0}))
        command = [game, "--prefs", prefs, "--data-dir", self.folder, "--settings", settings,
                   "--seed", "7"]
        if script_lines:
            script = os.path.join(self.folder, "script.jsonl")
            write(script, "".join(json.dumps(line) + "\n" for line in script_lines))
            command += ["--script", script]
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
                   TILVARA_REPORT_FIRST_PRESENT="1")
        env.pop("SDL_VIDEODRIVER", None)
        self.started = time.monotonic()
        self.process = subprocess.Popen(command, env=env, stdout=stdout, stderr=subprocess.PIPE,
                                        text=True)

    def first_present_ms(self):
        for line in self.process.stderr:
            if line.startswith("first present at "):
                return (float(line.split()[-1]) - self.started) * 1000.0
        sys.exit("the game ended before its first present")

    def cpu_percent(self, seconds=MEASURE_SECONDS):
        before, t0 = cpu_seconds(self.process.pid), time.monotonic()
        time.sleep(seconds)
        after, t1 = cpu_seconds(self.process.pid), time.monotonic()
        return 100.0 * (after - before) / (t1 - t0)

    def window(self, display):
        for _ in range(50):
            out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                  str(self.process.pid)], env=dict(os.environ, DISPLAY=display),
                                 capture_output=True, text=True, timeout=10).stdout.split()
            if out:
                return out[0]
            time.sleep(0.1)
        sys.exit("the game's window was not found")

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def circling_drag(frames):
    """Finger 0 presses the middle tray slot and circles over the board without lifting."""
    import math
    lines = [{"frame": DRAG_FRAME, "touch": "began", "x": 360, "y": 215}]
    for i in range(1, frames):
        a = i * 2 * math.pi / 120.0
        lines.append({"frame": DRAG_FRAME + i, "touch": "moved", "x": 360 + 180 * math.cos(a),
                      "y": 640 + 180 * math.sin(a)})
    return lines


def median(values):
    values = sorted(values)
    return values[len(values) // 2]


def measure(game, display):
    first, to_play, still, drag, hidden = [], [], [], [], []
    for _ in range(RUNS):
        # A dump a frame until play starts, read as the lines come.
        dumps = [{"frame": f, "dump": True} for f in range(1, 900)]
        g = Game(game, display, dumps, stdout=subprocess.PIPE)
        try:
            first.append(g.first_present_ms())
            for line in g.process.stdout:
                if '"state":"Playing"' in line.replace(" ", ""):
                    to_play.append((time.monotonic() - g.started) * 1000.0)
                    break
        finally:
            g.close()

        g = Game(game, display)
        try:
            g.first_present_ms()
            time.sleep(SETTLE_SECONDS)
            still.append(g.cpu_percent())
            window = g.window(display)
            subprocess.run(["xdotool", "windowunmap", window],
                           env=dict(os.environ, DISPLAY=display), check=True)
            time.sleep(1.0)
            hidden.append(g.cpu_percent())
        finally:
            g.close()

        g = Game(game, display, circling_drag(int((MEASURE_SECONDS + 4) * 60)))
        try:
            g.first_present_ms()
            time.sleep(SETTLE_SECONDS + 1.0)
            drag.append(g.cpu_percent())
        finally:
            g.close()
    return {"first": median(first), "play": median(to_play) if to_play else None,
            "still": median(still), "drag": median(drag), "hidden": median(hidden)}


def status(ok):
    return "met" if ok else "MISSED"


def window_rows(game):
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        return [("window figures", "not measured: Xvfb or xdotool missing", "", "MISSED")]
    try:
        xvfb, display = start_xvfb(SCREEN)
    except RuntimeError as e:
        return [("window figures", f"not measured: {e}", "", "MISSED")]
    try:
        m = measure(game, display)
    finally:
        xvfb.terminate()
        xvfb.wait()
    play = f"{m['play']:.0f} ms" if m["play"] is not None else "not reached"
    return [
        ("window (Xvfb, llvmpipe): CPU of one core, still play screen", f"{m['still']:.2f} %",
         "≤ 1 %", status(m["still"] <= 1.0)),
        ("window: CPU of one core, continuous drag", f"{m['drag']:.1f} %", "≤ 15 %",
         status(m["drag"] <= 15.0)),
        ("window: CPU of one core, window hidden", f"{m['hidden']:.2f} %", "≤ 0.5 %",
         status(m["hidden"] <= 0.5)),
        ("window: exec to first present", f"{m['first']:.0f} ms", "≤ 150 ms",
         status(m["first"] <= 150.0)),
        ("window: exec to the play screen (ad_fill 0)", play, "report", ""),
    ]


def main():
    rows = window_rows(sys.argv[1])
    print(f"Medians of {RUNS} runs.\n")
    print("| figure | measured | goal | |")
    print("|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
