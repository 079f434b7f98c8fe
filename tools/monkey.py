"""The random player: short games driven by random input at random frames, each run from a
random saved position, with the game checking its own rules after every frame (--check).

  monkey.py BINARY [--games N] [--workers W] [--seed S] [--keep DIR] [--games-per-run G]

Each run is one process: a preference file made from the run's seed (a fresh player, the
tutorial, a game in progress, a board near a loss; rated or not; sound on or off), build
settings (ad fill and latency) and a --script of G games. A game is a stretch of input (finger
paths a person makes: flicks, rests, slow drags, taps that do not move, cancels, a second
finger, lifts off the board; taps on every button; back keys; blocks picked, moved, dropped,
put back and swapped by keys and by a gamepad's buttons, the focus ring moved and buttons
pressed from it; focus changes; another window taking the keyboard) followed by a pause: after the run's last game (and after one game in five) long enough that the game must
settle in it, after the others a short one. The player is restless: inputs come on top of each
other (a second finger, the back key, a key, a button or a focus change while a finger is down, in the
frames a release, a placement or a slide ends, and in the first frames of the start-up), and a
run that begins in the tutorial plays its steps under that noise. One run in four is cut short
at a random frame, most often in its first frames: it quits (the focus is lost, the game saved)
or is killed outright; a restart then must show what the file holds, with a best score that
never went down and, for a run cut during its start-up, the scores it found. Every random
choice comes from the run's seed, so a run is its own replay. A run that breaks a rule (exit 4),
or fails in any other way, keeps its files in DIR/seed-S/ and prints its seed, the broken rule
and the command that replays it."""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

SCREEN = (720, 1280)
# Touch points of the 720 x 1280 layout, in script pixels (origin bottom left).
TRAY = [(116.6, 169.2), (360.0, 169.2), (603.4, 169.2)]
BOARD_LEFT, BOARD_BOTTOM, CELL = 40.0, 382.0, 80.0
PAUSE_BUTTON = (658.0, 1238.0)

BUTTONS = ["MenuPauseButton", "MenuSoundButton", "MenuReplayButton", "MenuLeaderboardButton",
           "MenuHomeButton", "RatingRateButton", "RatingLaterButton", "RatingNoThanksButton",
           "QuitYesButton", "QuitNoButton", "HomePlayButton", "HomeLeaderboardButton",
           "HomeRateButton", "HomePolicyButton", "HomeAds1Button", "HomeAds2Button",
           "GameOverReplayButton", "GameOverLeaderboardButton", "GameOverRateButton",
           "GameOverPolicyButton", "GameOverAds1Button", "GameOverAds2Button",
           "LeaderboardCloseButton", "AdBanner", "AdClose", "AdCallToAction"]
# The keys a player presses and a gamepad's buttons, as scripts name them.
KEYS = ["up", "down", "left", "right", "w", "a", "s", "d", "tab", "shift+tab", "enter", "space",
        "1", "2", "3", "p", "escape"]
PAD = ["up", "down", "left", "right", "a", "b", "start", "lb", "rb"]
# Quitting ends the run at once; it is pressed rarely so that most runs play on.
RARE_BUTTONS = {"QuitYesButton"}

# Block kinds and their cells, for saved trays and for boards that still take one of them.
KINDS = {"Block_1": [(0, 0)], "Block_11_2": [(0, 0), (1, 0)], "Block_12_2": [(0, 0), (0, 1)],
         "Block_11_3": [(i, 0) for i in range(3)], "Block_12_3": [(0, i) for i in range(3)],
         "Block_11_4": [(i, 0) for i in range(4)], "Block_9": [(0, 0), (1, 0), (0, 1), (1, 1)],
         "Block_13_1": [(0, 0), (1, 0), (0, 1)], "Block_13_2": [(0, 0), (1, 0), (1, 1)]}

PAUSE = 15 * 60 + 30  # frames of rest after a game: the game must settle within 15 s
SHORT_PAUSE = (30, 300)  # the pause between most games of a run, too short to be checked
STARTUP = 8 * 60  # the start-up with its first interstitial
# A run cut before this frame never left its start-up (play starts at frame 160 at the
# earliest).
STARTUP_FRAMES = 150


def saved_game(rng, near_loss):
    """A saved board without full lines (near a loss: most cells filled) and a tray."""
    density = rng.uniform(0.7, 0.92) if near_loss else rng.uniform(0.0, 0.6)
    filled = {(x, y) for x in range(8) for y in range(8) if rng.random() < density}
    for i in range(8):  # a line with no gap would have broken
        if all((x, i) in filled for x in range(8)):
            filled.discard((rng.randrange(8), i))
        if all((i, y) in filled for y in range(8)):
            filled.discard((i, rng.randrange(8)))
    grid = [{"coordX": x, "coordY": y, "type": rng.randint(1, 6)} for x, y in sorted(filled)]
    tray = {"blocks": [{"id": rng.choice(list(KINDS)), "type": rng.randint(1, 6)}
                       for _ in range(3)], "spawnedCount": rng.randint(0, 60)}
    return ({"grid": grid} if grid else {}), tray


def make_prefs(rng):
    ints = {"prefs_shown_tutorial": 0 if rng.random() < 0.15 else 1,
            "prefs_rated_5_stars": rng.choice([0, 1]),
            "prefs_sound_switch": 0 if rng.random() < 0.3 else 1}
    strings = {}
    kind = rng.random()
    if ints["prefs_shown_tutorial"] and kind < 0.7:
        board, tray = saved_game(rng, near_loss=kind < 0.35)
        strings["prefs_board_saved_data"] = json.dumps(board) if board else ""
        strings["prefs_block_saved_data"] = json.dumps(tray)
        score = rng.randint(0, 3000)
        ints["prefs_last_score"] = score
        ints["prefs_high_score"] = score + rng.randint(0, 2000)
    return {"int": ints, "string": strings}


def make_settings(rng):
    return {"ad_fill": rng.choice([0, 1, 1, 0.5]),
            "ad_latency_seconds": rng.choice([0.2, 1, 1, 3])}


def cell_point(rng):
    """A finger point that puts a lifted block over the board (the block is drawn above the
    finger), now and then off the board altogether."""
    if rng.random() < 0.15:
        return rng.uniform(0, SCREEN[0]), rng.uniform(0, SCREEN[1])
    return (BOARD_LEFT + rng.uniform(0, 8 * CELL),
            BOARD_BOTTOM + rng.uniform(-3.5 * CELL, 5 * CELL))


def key_press(rng, frame, out):
    """A key, or now and then a gamepad's button."""
    if rng.random() < 0.25:
        out.append({"frame": frame, "pad": rng.choice(PAD)})
    else:
        out.append({"frame": frame, "key": rng.choice(KEYS)})


def noise(rng, frame, out):
    """One input that lands on whatever is going on at `frame`: the back key, a key, a tap on
    a button, leaving and coming back, a second finger, or every finger let go."""
    if rng.random() < 0.15:
        key_press(rng, frame, out)
        return
    r = rng.random()
    if r < 0.3:
        out.append({"frame": frame, "key": "back"})
    elif r < 0.6:
        name = rng.choice(BUTTONS)
        if name not in RARE_BUTTONS:
            out.append({"frame": frame, "tap": name})
    elif r < 0.8:
        out.append({"frame": frame, "reset": True})
        out.append({"frame": frame, "focus": False})
        out.append({"frame": frame + rng.choice([0, 1, 2, rng.randint(3, 90)]), "focus": True})
    elif r < 0.95:
        x, y = rng.uniform(0, SCREEN[0]), rng.uniform(0, SCREEN[1])
        finger = rng.randint(2, 4)
        out.append({"frame": frame, "touch": "began", "x": x, "y": y, "finger": finger})
        out.append({"frame": frame + rng.randint(1, 20), "touch": "ended", "x": x, "y": y,
                    "finger": finger})
    else:
        out.append({"frame": frame, "reset": True})


def restless(rng, first, last, out, chance=0.35, after=45):
    """Now and then a few inputs on top of what runs from `first` to `last`, and in the frames
    after it ends (a release, the placement it starts, a slide)."""
    if rng.random() >= chance:
        return
    for _ in range(rng.randint(1, 3)):
        if rng.random() < 0.3:
            frame = last + rng.choice([0, 1])  # the very frame it ends
        else:
            frame = rng.randint(first, last + after)
        noise(rng, frame, out)


def finger_path(rng, frame, finger, out):
    """One finger from a tray slot along a path a person makes; returns its last frame."""
    sx, sy = rng.choice(TRAY) if rng.random() < 0.85 else cell_point(rng)
    sx += rng.uniform(-40, 40)
    sy += rng.uniform(-30, 30)
    ex, ey = cell_point(rng)
    style = rng.choice(["flick", "flick-rest", "slow", "wobble", "tap"])
    steps = {"flick": rng.randint(1, 4), "flick-rest": rng.randint(2, 6),
             "slow": rng.randint(15, 90), "wobble": rng.randint(5, 30), "tap": 0}[style]
    out.append({"frame": frame, "touch": "began", "x": sx, "y": sy, "finger": finger})
    first = frame
    x, y = sx, sy
    for i in range(1, steps + 1):
        frame += 1 if style != "slow" or rng.random() < 0.8 else 2
        t = i / steps
        x, y = sx + (ex - sx) * t, sy + (ey - sy) * t
        if style == "wobble":
            x += rng.uniform(-25, 25)
            y += rng.uniform(-25, 25)
        out.append({"frame": frame, "touch": "moved", "x": x, "y": y, "finger": finger})
    if style == "tap":
        frame += rng.randint(1, 10)  # a click: down and up at one point, a few frames apart
    elif style == "flick-rest":
        frame += rng.randint(1, 40)
    elif rng.random() < 0.5:
        frame += 1
    if rng.random() < 0.12:
        out.append({"frame": frame, "touch": "canceled", "finger": finger})
    else:
        out.append({"frame": frame, "touch": "ended", "x": x, "y": y, "finger": finger})
    if finger == 0:
        restless(rng, first, frame, out)
    return frame


def keys_play(rng, frame, out):
    """A block played by keys or by a pad: picked up, moved a few cells (some presses in one
    frame), then dropped, put back or swapped for another, with restless input around.
    Returns the frame after it."""
    pad = rng.random() < 0.3
    device = "pad" if pad else "key"
    first = frame
    out.append({"frame": frame, device: rng.choice(["rb", "lb"] if pad else
                                                   ["1", "2", "3", "tab", "shift+tab"])})
    frame += rng.choice([0, 1, rng.randint(2, 30)])
    moves = ["up", "down", "left", "right"] + ([] if pad else ["w", "a", "s", "d"])
    for _ in range(rng.randint(0, 8)):
        out.append({"frame": frame, device: rng.choice(moves)})
        frame += rng.choice([0, 1, 2, rng.randint(3, 12)])
    r = rng.random()
    if r < 0.7:
        end = "a" if pad else rng.choice(["enter", "space"])
    elif r < 0.85:
        end = "b" if pad else "escape"
    else:
        end = rng.choice(["rb", "lb"]) if pad else rng.choice(["tab", "shift+tab", "1", "2", "3"])
    out.append({"frame": frame, device: end})
    restless(rng, first, frame, out)
    return frame + 1


def screen_keys(rng, frame, out):
    """The focus ring moved over whatever is up and what it rests on pressed, by keys or a
    pad. Returns the frame after it."""
    pad = rng.random() < 0.3
    device = "pad" if pad else "key"
    steps = PAD[:4] + ["lb", "rb"] if pad else ["up", "down", "left", "right", "tab", "shift+tab"]
    for _ in range(rng.randint(1, 6)):
        out.append({"frame": frame, device: rng.choice(steps)})
        frame += rng.randint(1, 20)
    out.append({"frame": frame, device: "a" if pad else rng.choice(["enter", "space", "p"])})
    return frame + 1


def tap(rng, frame, out, point=None):
    x, y = point or (rng.uniform(0, SCREEN[0]), rng.uniform(0, SCREEN[1]))
    out.append({"frame": frame, "touch": "began", "x": x, "y": y})
    frame += rng.randint(1, 8)
    out.append({"frame": frame, "touch": "ended", "x": x, "y": y})
    return frame


def held_back_then_later(rng, frame, out):
    """Back pressed while a block is held, the finger lifted, then the rating popup put away;
    then a tap on the slot the block should be back in. Returns the frame after it."""
    slot = rng.randrange(3)
    x, y = TRAY[slot]
    out.append({"frame": frame, "touch": "began", "x": x, "y": y})
    for i in range(1, rng.randint(3, 12)):
        y += 30
        out.append({"frame": frame + i, "touch": "moved", "x": x, "y": y})
    frame += rng.randint(12, 20)
    out.append({"frame": frame, "key": "back"})
    frame += rng.randint(0, 30)
    out.append({"frame": frame, "touch": "ended", "x": x, "y": y})
    frame += rng.randint(70, 160)  # the board slides away and the popup comes in
    out.append({"frame": frame, "tap": rng.choice(["RatingLaterButton", "RatingNoThanksButton"])})
    frame += rng.randint(120, 240)  # the popup goes and the board comes back
    return tap(rng, frame, out, TRAY[slot]) + 1


def dropped_then_home(rng, frame, out):
    """The pause menu opened, a block dropped off the board, home tapped a few frames after
    the release, then play. Returns the frame after it."""
    out.append({"frame": frame, "tap": "MenuPauseButton"})
    frame += rng.randint(30, 60)
    x, y = rng.choice(TRAY)
    out.append({"frame": frame, "touch": "began", "x": x, "y": y})
    for i in range(1, 6):
        out.append({"frame": frame + i, "touch": "moved", "x": x, "y": y + 170 * i})
    frame += 6
    out.append({"frame": frame, "touch": "ended", "x": x, "y": y + 850})
    frame += rng.randint(1, 8)
    out.append({"frame": frame, "tap": "MenuHomeButton"})
    frame += rng.randint(150, 320)
    out.append({"frame": frame, "tap": "HomePlayButton"})
    return frame + 1


def game(rng, frame, out):
    """One stretch of random input from `frame`; returns the frame after its last action."""
    end = frame + rng.randint(60, 12 * 60)
    while frame < end:
        frame += int(rng.expovariate(1 / 25.0))
        r = rng.random()
        if r < 0.45:
            last = finger_path(rng, frame, 0, out)
            if rng.random() < 0.1:  # a second finger while the first is down
                finger_path(rng, frame + rng.randint(0, max(0, last - frame)), 1, out)
            frame = last
        elif r < 0.62:
            name = rng.choice(BUTTONS)
            if name in RARE_BUTTONS and rng.random() < 0.9:
                continue
            out.append({"frame": frame, "tap": name})
            # A button that changes screens starts slides and animations: more on top.
            restless(rng, frame, frame + 150, out, chance=0.25, after=0)
        elif r < 0.69:
            frame = tap(rng, frame, out, PAUSE_BUTTON if rng.random() < 0.5 else None)
        elif r < 0.77:
            out.append({"frame": frame, "key": "back"})
        elif r < 0.87:
            if rng.random() < 0.2:
                # Another window takes the keyboard: the game saves, and no return follows.
                out.append({"frame": frame, "keyboardFocus": False})
                continue
            # Leaving the app lets go of every finger, as a phone's system does.
            out.append({"frame": frame, "reset": True})
            out.append({"frame": frame, "focus": False})
            frame += rng.choice([0, 1, rng.randint(2, 30), rng.randint(30, 400)])
            out.append({"frame": frame, "focus": True})
        elif r < 0.9:
            frame = held_back_then_later(rng, frame, out)
        elif r < 0.93:
            frame = dropped_then_home(rng, frame, out)
        elif r < 0.96:
            frame = keys_play(rng, frame, out)
        elif r < 0.975:
            frame = screen_keys(rng, frame, out)
        else:
            frame += rng.randint(30, 300)  # a rest
    return frame + 1


# The tutorial's steps: its block sits in slot 1 and its first element goes on this cell.
TUTORIAL_DROPS = [(3, 6), (5, 2), (3, 3)]


def tutorial(rng, frame, out):
    """The tutorial's steps dragged as a new player does (each drag twice, in case a press
    on top of it spoiled it), with restless input around that never uses the drag's finger.
    Returns the frame after it."""
    for cell in TUTORIAL_DROPS:
        for _ in range(2):
            out.append({"frame": frame, "drag": {"slot": 1, "cell": list(cell)}})
            if rng.random() < 0.5:
                noise(rng, frame + rng.randint(0, 40), out)
            frame += 130
    return frame


def make_run(seed, games):
    """The run of a seed: preferences, settings, script, the frames to run, and where the run
    is cut short (None: it is not), with how ("quit" or "kill")."""
    rng = random.Random(seed)
    prefs, settings = make_prefs(rng), make_settings(rng)
    script = []
    if rng.random() < 0.3:
        # Input in the first frames, while the game starts.
        for _ in range(rng.randint(1, 3)):
            noise(rng, rng.randint(0, 15), script)
    frame = rng.randint(0, STARTUP)
    if not prefs["int"]["prefs_shown_tutorial"]:
        frame = tutorial(rng, 540 + rng.randint(0, 60), script)
    for i in range(games):
        # The last game's pause ends the run as soon as the game settles; now and then an
        # earlier game is followed by one too.
        full = i == games - 1 or rng.random() < 0.2
        frame = game(rng, frame, script) + (PAUSE if full else rng.randint(*SHORT_PAUSE))
    frames = frame + 60
    cut = None
    if rng.random() < 0.25:
        at = rng.randint(1, 20) if rng.random() < 0.5 else rng.randint(1, frames - 1)
        cut = (at, rng.choice(["quit", "kill"]))
        if cut[1] == "kill":
            script.append({"frame": at, "kill": True})
        script = [a for a in script if a["frame"] <= at]
        frames = at + 1 if cut[1] == "kill" else at
    script.sort(key=lambda a: a["frame"])
    return prefs, settings, script, frames, cut


def board_cells(text):
    grid = json.loads(text).get("grid", []) if text else []
    return sorted((c["coordX"], c["coordY"], c["type"]) for c in grid)


def check_restart(binary, work, seed, start_prefs, cut, env):
    """After a run cut short: the file is whole, the best score never went down, a run cut
    while it started kept the scores it found, and a restart shows what the file holds.
    Returns what is wrong, or None."""
    try:
        with open(os.path.join(work, "run-prefs.json")) as f:
            stored = json.load(f)
    except (OSError, ValueError) as e:
        return f"the preference file left by the {cut[1]} at frame {cut[0]} is not whole: {e}"
    ints, texts = stored.get("int", {}), stored.get("string", {})
    start = start_prefs["int"]
    best, last = ints.get("prefs_high_score", 0), ints.get("prefs_last_score", 0)
    if best < start.get("prefs_high_score", 0):
        return f"the stored best score went down from {start.get('prefs_high_score', 0)} to {best}"
    # A start in the tutorial begins it again with the score at 0.
    tutorial = start.get("prefs_shown_tutorial") != 1
    if cut[0] < STARTUP_FRAMES and (best, tutorial or last) != (
            start.get("prefs_high_score", 0), tutorial or start.get("prefs_last_score", 0)):
        return (f"cut at frame {cut[0]}, during the start-up, the stored best and last scores "
                f"became {best} and {last} (were {start.get('prefs_high_score', 0)} and "
                f"{start.get('prefs_last_score', 0)})")
    argv = [binary, "--headless", "--check", "--frames", "120", "--seed", str(seed), "--prefs",
            "run-prefs.json", "--settings", "settings.json", "--data-dir", "data",
            "--dump-state"]
    p = subprocess.run(argv, cwd=work, capture_output=True, text=True, env=env)
    if p.returncode != 0:
        lines = [line for line in p.stderr.splitlines() if line.startswith("tilvara:")]
        return "the restart: " + (lines[-1] if lines else f"exit {p.returncode}")
    doc = json.loads(p.stdout.splitlines()[-1])
    if doc["highScore"] != best:
        return f"the restart shows best {doc['highScore']}; the file holds {best}"
    if ints.get("prefs_shown_tutorial") != 1:
        return None  # the tutorial starts again from its first step, with the score at 0
    if doc["score"] != last:
        return f"the restart shows score {doc['score']}; the file holds {last}"
    board = texts.get("prefs_board_saved_data", "")
    if board_cells(json.dumps(doc["board"])) != board_cells(board):
        return "the restart's board is not the saved board"
    tray = json.loads(texts["prefs_block_saved_data"]) if texts.get("prefs_block_saved_data") \
        else None
    if tray and any(b["id"] for b in tray["blocks"]):
        if [(s["id"], s["type"]) for s in doc["tray"]] != \
                [(b["id"], b["type"]) for b in tray["blocks"]]:
            return "the restart's tray is not the saved tray"
        if doc["spawnedCount"] != tray.get("spawnedCount", 0):
            return "the restart's spawn count is not the saved one"
    return None


def run_one(binary, seed, games, keep):
    prefs, settings, script, frames, cut = make_run(seed, games)
    work = tempfile.mkdtemp(prefix=f"tilvara-monkey-{seed}-")
    files = {"prefs.json": json.dumps(prefs), "settings.json": json.dumps(settings),
             "script.jsonl": "".join(json.dumps(a) + "\n" for a in script)}
    for name, text in files.items():
        with open(os.path.join(work, name), "w") as f:
            f.write(text)
    # The game saves into its preference file: it plays on a copy, so prefs.json stays the
    # position the run started from.
    shutil.copy(os.path.join(work, "prefs.json"), os.path.join(work, "run-prefs.json"))
    argv = [binary, "--headless", "--check", "--frames", str(frames), "--seed", str(seed),
            "--prefs", "run-prefs.json", "--settings", "settings.json", "--script", "script.jsonl",
            "--data-dir", "data", "--dump-state"]
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    p = subprocess.run(argv, cwd=work, capture_output=True, text=True, env=env)
    killed = cut and cut[1] == "kill" and p.returncode == -signal.SIGKILL
    reason = None
    if p.returncode != 0 and not killed:
        lines = [line for line in p.stderr.splitlines() if line.startswith("tilvara:")]
        reason = lines[-1] if lines else f"exit {p.returncode}: " + p.stderr[-400:]
    elif cut:
        why = check_restart(binary, work, seed, prefs, cut, env)
        if why:
            reason = f"restart after the {cut[1]} at frame {cut[0]}: {why}"
    else:
        # The run settled after its last input: no finger holds a block, so no cell is
        # previewed unless the keys hold one.
        doc = json.loads(p.stdout.splitlines()[-1])
        if doc.get("highlightedCells") and doc.get("keyboard", {}).get("held") is None:
            reason = (f"state document: \"highlightedCells\" lists {doc['highlightedCells'][:4]} "
                      "with no block held")
    if reason is None:
        shutil.rmtree(work, ignore_errors=True)
        return seed, None
    kept = os.path.join(keep, f"seed-{seed}")
    shutil.rmtree(kept, ignore_errors=True)
    # What the run left behind goes; the replay starts from the files above.
    shutil.rmtree(os.path.join(work, "data"), ignore_errors=True)
    os.remove(os.path.join(work, "run-prefs.json"))
    shutil.move(work, kept)
    replay = f"cd {kept} && rm -rf data && cp prefs.json run-prefs.json && " \
             f"{os.path.abspath(binary)} {' '.join(argv[1:])}"
    if cut:
        replay += f"; {os.path.abspath(binary)} --headless --check --frames 120 --seed {seed} " \
                  "--prefs run-prefs.json --settings settings.json --data-dir data --dump-state"
    return seed, f"{reason}\n  replay: {replay}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--games", type=int, default=10000)
    parser.add_argument("--games-per-run", type=int, default=5)
    parser.add_argument("--workers", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--seed", type=int, default=1, help="seed of the first run")
    parser.add_argument("--keep", default="monkey-failures")
    parser.add_argument("--runs", type=int, help="only these run seeds (a replay)", nargs="*")
    args = parser.parse_args()
    # Each game runs in a folder of its own, so the binary is named from here.
    args.binary = os.path.abspath(args.binary)

    os.makedirs(args.keep, exist_ok=True)
    per = max(1, args.games_per_run)
    runs = args.runs or list(range(args.seed, args.seed + (args.games + per - 1) // per))
    start = time.time()
    failures = {}
    with ThreadPoolExecutor(max_workers=args.workers) as pool:
        for seed, failure in pool.map(lambda s: run_one(args.binary, s, per, args.keep), runs):
            if failure:
                failures[seed] = failure
                print(f"seed {seed}: {failure}", flush=True)
    games = len(runs) * per
    print(f"{games} games in {len(runs)} runs ({per} a run, seeds {runs[0]}..{runs[-1]}), "
          f"{args.workers} workers, {time.time() - start:.0f} s: "
          f"{len(failures)} runs broke a rule")
    if failures:
        kinds = {}
        for failure in failures.values():
            head = failure.split("\n")[0]
            parts = head.split(": ")
            rule = parts[2] if head.startswith("tilvara: check failed") and len(parts) > 2 \
                else parts[0]
            kinds[rule] = kinds.get(rule, 0) + 1
        for rule, n in sorted(kinds.items(), key=lambda kv: -kv[1]):
            print(f"  {n} x {rule}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
