#!/usr/bin/env python3
"""Screenshots of the screens with the most text, in the languages asked for: home, play with
a praise over the board, game over with a new best, the rating popup and the quit popup.

    tools/language_shots.py GAME OUT_DIR [LANG ...] [--screen WxH]

Writes OUT_DIR/LANG-SCREEN.png (every language with a catalogue when none is named), each from
a headless run of GAME that plays to that moment.
"""
import argparse
import json
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
NO_ADS = {"ad_fill": 0}


def board(cells):
    return json.dumps({"grid": [{"coordX": x, "coordY": y, "type": 1 + (x + 2 * y) % 6}
                                for x, y in cells]})


def tray(*blocks):
    return json.dumps({"blocks": [{"id": b, "type": t} for b, t in blocks], "spawnedCount": 30})


def prefs(grid, blocks, last=0, best=0):
    return {"int": {"prefs_shown_tutorial": 1, "prefs_last_score": last,
                    "prefs_high_score": best},
            "string": {"prefs_board_saved_data": board(grid),
                       "prefs_block_saved_data": tray(*blocks)}}


# A row and a column that one single block completes: the drop breaks two lines.
PRAISE = prefs([(x, 0) for x in range(1, 8)] + [(0, y) for y in range(1, 8)] + [(5, 5), (6, 5)],
               [("Block_1", 3), ("Block_9", 2), ("Block_11_2", 4)], last=120, best=400)
# A full board but for a few holes: the drop loses, above the best score.
LOST = prefs([(x, y) for x in range(8) for y in range(8) if (x + 3 * y) % 4 != 0],
             [("Block_1", 3), ("Block_9", 2), ("Block_9", 4)], last=700, best=650)
PLAYING = prefs([(x, 0) for x in range(3, 8)] + [(2, 3), (3, 3)],
                [("Block_13_1", 1), ("Block_9", 5), ("Block_11_3", 6)], last=240, best=980)

SCREENS = {
    "home": (PLAYING, [{"frame": 600, "click": "MenuPauseButton"},
                       {"frame": 640, "click": "MenuHomeButton"}], 960),
    "praise": (PRAISE, [{"frame": 600, "drag": {"slot": 0, "cell": [0, 0]}}], 702),
    "gameover": (LOST, [{"frame": 600, "drag": {"slot": 0, "cell": [0, 0]}}], 1000),
    "rating": (PLAYING, [{"frame": 600, "key": "back"}], 720),
    "quit": (LOST, [{"frame": 600, "drag": {"slot": 0, "cell": [0, 0]}},
                    {"frame": 1000, "key": "back"}], 1080),
}


def languages():
    return sorted(p.stem for p in (ROOT / "data" / "locale").glob("*.po"))


def shoot(game, out, lang, screen, size):
    settings, script, frames = SCREENS[screen]
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        (work / "prefs.json").write_text(json.dumps(settings))
        (work / "settings.json").write_text(json.dumps(NO_ADS))
        (work / "script.jsonl").write_text("".join(json.dumps(l) + "\n" for l in script))
        target = out / f"{lang}-{screen}.png"
        run = subprocess.run([str(game), "--headless", "--seed", "7", "--lang", lang,
                              "--screen", size, "--frames", str(frames),
                              "--prefs", str(work / "prefs.json"), "--data-dir", str(work),
                              "--settings", str(work / "settings.json"),
                              "--script", str(work / "script.jsonl"),
                              "--screenshot", str(target)],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            sys.exit(f"{lang} {screen}: exit {run.returncode}\n{run.stderr[-2000:]}")
        return target


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("game", type=pathlib.Path)
    parser.add_argument("out", type=pathlib.Path)
    parser.add_argument("langs", nargs="*")
    parser.add_argument("--screen", default="720x1280")
    parser.add_argument("--only", choices=sorted(SCREENS))
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    for lang in args.langs or languages():
        for screen in [args.only] if args.only else SCREENS:
            print(shoot(args.game, args.out, lang, screen, args.screen))
    return 0


if __name__ == "__main__":
    sys.exit(main())
