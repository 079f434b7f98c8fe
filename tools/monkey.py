"""The random player: short games driven by random input at random frames, each run from a
random saved position, with the game checking its own rules after every frame (--check).

  monkey.py BINARY [--games N] [--workers W] [--seed S] [--keep DIR] [--games-per-run G]

Each run is one process: a preference file made from the run's seed (a fresh player, the
tutorial, a game in progress, a board near a loss; rated or not; sound on or off), build
settings (ad fill and latency) and a --script of G games. A game is a stretch of input (finger
paths a person makes: flicks, rests, slow drags, cancels, a second finger, lifts off the
board; taps on every button; back keys; focus changes; another window taking the keyboard)
followed by a pause: after the run's
last game (and after one game in five) long enough that the game must settle in it, after
the others a short one. Every random choice comes from the run's seed, so a run is its own
replay. A run that breaks a rule (exit 4), or fails in any other way, keeps its files in
DIR/seed-S/ and prints its seed, the broken rule and the command that replays it."""
import argparse
import json
import os
import random
import shutil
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


def finger_path(rng, frame, finger, out):
    """One finger from a tray slot along a path a person makes; returns its last frame."""
    sx, sy = rng.choice(TRAY) if rng.random() < 0.85 else cell_point(rng)
    sx += rng.uniform(-40, 40)
    sy += rng.uniform(-30, 30)
    ex, ey = cell_point(rng)
    style = rng.choice(["flick", "flick-rest", "slow", "wobble"])
    steps = {"flick": rng.randint(1, 4), "flick-rest": rng.randint(2, 6),
             "slow": rng.randint(15, 90), "wobble": rng.randint(5, 30)}[style]
    out.append({"frame": frame, "touch": "began", "x": sx, "y": sy, "finger": finger})
    x, y = sx, sy
    for i in range(1, steps + 1):
        frame += 1 if style != "slow" or rng.random() < 0.8 else 2
        t = i / steps
        x, y = sx + (ex - sx) * t, sy + (ey - sy) * t
        if style == "wobble":
            x += rng.uniform(-25, 25)
            y += rng.uniform(-25, 25)
        out.append({"frame": frame, "touch": "moved", "x": x, "y": y, "finger": finger})
    if style == "flick-rest":
        frame += rng.randint(1, 40)
    elif rng.random() < 0.5:
        frame += 1
    if rng.random() < 0.12:
        out.append({"frame": frame, "touch": "canceled", "finger": finger})
    else:
        out.append({"frame": frame, "touch": "ended", "x": x, "y": y, "finger": finger})
    return frame


def tap(rng, frame, out, point=None):
    x, y = point or (rng.uniform(0, SCREEN[0]), rng.uniform(0, SCREEN[1]))
    out.append({"frame": frame, "touch": "began", "x": x, "y": y})
    frame += rng.randint(1, 8)
    out.append({"frame": frame, "touch": "ended", "x": x, "y": y})
    return frame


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
        elif r < 0.65:
            name = rng.choice(BUTTONS)
            if name in RARE_BUTTONS and rng.random() < 0.9:
                continue
            out.append({"frame": frame, "tap": name})
        elif r < 0.72:
            frame = tap(rng, frame, out, PAUSE_BUTTON if rng.random() < 0.5 else None)
        elif r < 0.82:
            out.append({"frame": frame, "key": "back"})
        elif r < 0.92:
            if rng.random() < 0.2:
                # Another window takes the keyboard: the game saves, and no return follows.
                out.append({"frame": frame, "keyboardFocus": False})
                continue
            # Leaving the app lets go of every finger, as a phone's system does.
            out.append({"frame": frame, "reset": True})
            out.append({"frame": frame, "focus": False})
            frame += rng.choice([0, 1, rng.randint(2, 30), rng.randint(30, 400)])
            out.append({"frame": frame, "focus": True})
        else:
            frame += rng.randint(30, 300)  # a rest
    return frame + 1


def make_run(seed, games):
    rng = random.Random(seed)
    prefs, settings = make_prefs(rng), make_settings(rng)
    script = []
    frame = rng.randint(0, STARTUP)
    for i in range(games):
        # The last game's pause ends the run as soon as the game settles; now and then an
        # earlier game is followed by one too.
        full = i == games - 1 or rng.random() < 0.2
        frame = game(rng, frame, script) + (PAUSE if full else rng.randint(*SHORT_PAUSE))
    script.sort(key=lambda a: a["frame"])
    return prefs, settings, script, frame + 60


def run_one(binary, seed, games, keep):
    prefs, settings, script, frames = make_run(seed, games)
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
            "--data-dir", "data"]
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    p = subprocess.run(argv, cwd=work, capture_output=True, text=True, env=env)
    if p.returncode == 0:
        shutil.rmtree(work, ignore_errors=True)
        return seed, None
    lines = [line for line in p.stderr.splitlines() if line.startswith("tilvara:")]
    reason = lines[-1] if lines else f"exit {p.returncode}: " + p.stderr[-400:]
    kept = os.path.join(keep, f"seed-{seed}")
    shutil.rmtree(kept, ignore_errors=True)
    # What the run left behind goes; the replay starts from the files above.
    shutil.rmtree(os.path.join(work, "data"), ignore_errors=True)
    os.remove(os.path.join(work, "run-prefs.json"))
    shutil.move(work, kept)
    return seed, f"{reason}\n  replay: cd {kept} && rm -rf data && cp prefs.json run-prefs.json " \
                 f"&& {os.path.abspath(binary)} {' '.join(argv[1:])}"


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
            rule = failure.split("\n")[0].split(": ")[2] if failure.count(": ") >= 2 else "?"
            kinds[rule] = kinds.get(rule, 0) + 1
        for rule, n in sorted(kinds.items(), key=lambda kv: -kv[1]):
            print(f"  {n} x {rule}")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
