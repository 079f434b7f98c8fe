#!/usr/bin/env python3
"""The screenshot software centres show (the AppStream entry's), taken by the game itself:

    tools/store_screenshot.py BINARY OUT.png

A game in progress from packaging/screenshot/: a saved board and tray (prefs.json), no ads
(settings.json), and a block held over its landing cells (script.jsonl), drawn headless at
720 x 1280. The run's state is checked, so a change that moves the position fails here instead
of publishing another picture.
"""
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent.parent / "packaging" / "screenshot"
FRAMES = 620
HELD = [[3, 3], [3, 4], [4, 3], [4, 4]]


def main(binary, out):
    with tempfile.TemporaryDirectory() as tmp:
        prefs = pathlib.Path(tmp, "prefs.json")
        shutil.copy(HERE / "prefs.json", prefs)
        run = subprocess.run(
            [binary, "--headless", "--frames", str(FRAMES), "--seed", "1", "--screen", "720x1280",
             "--settings", str(HERE / "settings.json"), "--prefs", str(prefs),
             "--data-dir", str(pathlib.Path(tmp, "data")), "--script", str(HERE / "script.jsonl"),
             "--screenshot", out, "--dump-state"], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"store_screenshot.py: the game exited with {run.returncode}: "
                     f"{run.stderr[-1000:]}")
        state = json.loads(run.stdout.strip().splitlines()[-1])
        shown = (state.get("state"), state.get("score"), sorted(state.get("highlightedCells", [])),
                 [slot["id"] for slot in state.get("tray", [])])
        wanted = ("Playing", 230, HELD, ["Block_12_3", "Block_9", "Block_13_2"])
        if shown != wanted:
            sys.exit(f"store_screenshot.py: the picture would not show the game in progress it "
                     f"should: {shown} instead of {wanted}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
