"""The way a save reaches the disk, seen from outside the game: one replacement of the
preference file per frame that saved, each made of every step in order (a private temporary
file, its mode, the bytes, fsync, close, rename, the folder's fsync), and the notice a player
sees when saving is not possible."""
import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import harness

TRACED_ENV = harness.environment(traced=True)


def focus_losses(first, every, count):
    lines = []
    for i in range(count):
        frame = first + i * every
        lines += [{"frame": frame, "focus": False}, {"frame": frame + 2, "focus": True}]
    return lines


def traced_run(work, frames, script, calls):
    """Runs the game headless under strace; returns the trace's lines for `calls`."""
    prefs = os.path.join(work, "prefs.json")
    with open(prefs, "w") as f:
        json.dump(harness.TUTORIAL_DONE, f)
    with open(os.path.join(work, "settings.json"), "w") as f:
        json.dump({"ad_fill": 0}, f)  # an ad would take the focus once more
    with open(os.path.join(work, "script.jsonl"), "w") as f:
        f.write("".join(json.dumps(line) + "\n" for line in script))
    trace = os.path.join(work, "trace.txt")
    subprocess.run(["strace", "-f", "-qq", "-o", trace, "-e", "trace=" + ",".join(calls),
                    harness.BINARY, "--headless", "--frames", str(frames), "--seed", "3",
                    "--settings", os.path.join(work, "settings.json"), "--prefs", prefs,
                    "--data-dir", os.path.join(work, "data"),
                    "--script", os.path.join(work, "script.jsonl")],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=TRACED_ENV,
                   check=True, timeout=120)
    with open(trace) as f:
        return [re.sub(r"^\d+\s+", "", line.rstrip("\n")) for line in f]


@unittest.skipUnless(shutil.which("strace"), "strace is not installed")
class SavesOnDisk(unittest.TestCase):
    def test_each_frame_that_saves_replaces_the_file_once(self):
        """A focus loss saves board, tray and scores in one frame: one rename each. The run
        also saves once when the built-in reminder texts are stored, and once at quit."""
        work = tempfile.mkdtemp(prefix="tilvara-once-")
        script = [{"frame": 900, "drag": {"slot": 0, "cell": [0, 0]}}] + \
            focus_losses(200, 200, 6)
        lines = traced_run(work, 1500, script, ["rename"])
        renames = [l for l in lines if l.startswith("rename(") and 'prefs.json"' in l]
        self.assertEqual(len(renames), 1 + 6 + 1, "\n".join(renames))

    def test_a_save_takes_every_step_of_the_replacement_in_order(self):
        work = tempfile.mkdtemp(prefix="tilvara-steps-")
        lines = traced_run(work, 320, focus_losses(300, 10, 1),
                           ["openat", "fchmod", "fchown", "write", "fsync", "close", "rename"])
        temp = os.path.join(work, "prefs.json.tmp-")
        steps, fd, folder_fd = [], None, None
        for line in lines:
            on_fd = re.match(r"(fchmod|fchown|write|fsync|close)\((\d+)", line)
            if line.startswith("openat(") and temp in line:
                fd = line.rsplit("= ", 1)[1]
                _, _, flags, mode = line.split(", ")[:4]
                steps.append(("open temp", sorted(flags.split("|")), mode[:4]))
            elif on_fd and on_fd.group(2) == fd:
                steps.append((on_fd.group(1),))
                fd = None if on_fd.group(1) == "close" else fd
            elif line.startswith("rename(") and temp in line:
                self.assertIn('"' + os.path.join(work, "prefs.json") + '") = 0', line)
                steps.append(("rename",))
            elif line.startswith("openat(") and "O_DIRECTORY" in line and steps and \
                    steps[-1] == ("rename",):
                folder_fd = line.rsplit("= ", 1)[1]
                steps.append(("open folder",))
            elif on_fd and on_fd.group(2) == folder_fd and on_fd.group(1) == "fsync":
                steps.append(("fsync folder",))
                folder_fd = None
        one_save = [("open temp", ["O_CLOEXEC", "O_CREAT", "O_NOFOLLOW", "O_TRUNC", "O_WRONLY"],
                     "0600"),
                    ("fchmod",), ("write",), ("fsync",), ("close",), ("rename",),
                    ("open folder",), ("fsync folder",)]
        # One save at the focus loss and one at quit, each the same steps in the same order.
        self.assertEqual(steps, one_save * 2, "\n".join(map(str, steps)))


class TheNoticeOnScreen(unittest.TestCase):
    def test_a_player_sees_why_progress_cannot_be_saved(self):
        """A preference file that cannot be read (here a folder) is never replaced, and the
        player is told at once, in a strip near the top of the screen."""
        work = tempfile.mkdtemp(prefix="tilvara-notice-")
        shots = {}
        for name in ("unreadable", "fine"):
            prefs = os.path.join(work, name + ".json")
            if name == "unreadable":
                os.mkdir(prefs)
            shot = os.path.join(work, name + ".png")
            _, docs, _ = harness.run("--headless", "--frames", "100", "--dump-state",
                                     "--screenshot", shot, "--data-dir",
                                     os.path.join(work, "data-" + name), prefs=prefs)
            shots[name] = harness.png_rgb(shot)
            expected = "unreadable.json cannot be read (not a regular file)" \
                if name == "unreadable" else None
            self.assertEqual(docs[-1]["saveError"], expected)
        shots_dir = os.environ.get("TILVARA_SHOTS")
        if shots_dir:
            os.makedirs(shots_dir, exist_ok=True)
            shutil.copy(os.path.join(work, "unreadable.png"), shots_dir)
        width, height, notice = shots["unreadable"]
        _, _, fine = shots["fine"]

        def changed(top, bottom):
            rows = range(int(top * height), int(bottom * height))
            return sum(1 for y in rows for x in range(0, width, 4)
                       if notice[3 * (y * width + x):3 * (y * width + x) + 3] !=
                       fine[3 * (y * width + x):3 * (y * width + x) + 3])

        # The strip sits 300 of 1920 canvas units below the top, 150 high: it changes the
        # band around it and nothing in the lower half.
        self.assertGreater(changed(0.11, 0.20), width // 4 * 20, "the strip is drawn")
        self.assertEqual(changed(0.5, 1.0), 0, "nothing else differs")
        # Its panel is the dark notice colour; its text the light orange one.
        band = [notice[3 * (y * width + x):3 * (y * width + x) + 3]
                for y in range(int(0.12 * height), int(0.19 * height))
                for x in range(width // 10, width - width // 10, 3)]
        self.assertGreater(sum(1 for p in band if max(p) < 70), len(band) // 2, "dark panel")
        self.assertGreater(sum(1 for p in band if p[0] > 200 and p[1] > 150), 20, "light text")


if __name__ == "__main__":
    harness.setup()
    unittest.main()
