"""Sudden death: the game is killed (SIGKILL) at a random moment while it saves often, and at
each step of a save (open, write, fsync, rename) where strace can inject the kill. The restart
must equal the one whole save on disk exactly (board, tray, spawn count, score, high score),
and the high score never drops. TILVARA_KILLS sets the number of random rounds (the full soak
runs 1000); the soak prints its figures at the end."""
import json
import os
import random
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import harness

ROUNDS = int(os.environ.get("TILVARA_KILLS", "12"))
ENV = harness.environment()
TRACED_ENV = harness.environment(traced=True)


def focus_script(frames, every):
    """Focus lost and regained again and again, so the game saves often."""
    lines = []
    for f in range(every, frames, every):
        lines.append({"frame": f, "focus": False})
        lines.append({"frame": f + 2, "focus": True})
    return lines


def write_script(path, lines):
    with open(path, "w") as f:
        for line in lines:
            f.write(json.dumps(line) + "\n")


def cells(grid):
    return sorted((c["coordX"], c["coordY"], c["type"]) for c in grid)


class RestoreChecker:
    """Compares a restart with the preference file the killed run left."""

    def __init__(self, test, work):
        self.test = test
        self.work = work
        self.prefs = os.path.join(work, "prefs.json")
        self.data = os.path.join(work, "data")
        self.best = 0
        self.kinds = None
        self.figures = {"rounds": 0, "games in progress": 0, "temporary files left": 0}

    def check(self, label, seed):
        t = self.test
        with open(self.prefs) as f:
            stored = json.load(f)  # never half-written
        t.assertLessEqual(set(stored), {"int", "float", "string"}, label)
        t.assertFalse([n for n in os.listdir(self.work) if ".bad-" in n], "no file moved aside")
        self.figures["temporary files left"] += len(
            [n for n in os.listdir(self.work) if ".tmp-" in n])
        ints, texts = stored.get("int", {}), stored.get("string", {})
        high = ints.get("prefs_high_score", 0)
        t.assertGreaterEqual(high, self.best, f"{label}: the high score never drops")
        self.best = high

        _, docs, _ = harness.run("--headless", "--frames", "120", "--seed", str(seed),
                                 "--dump-state", "--data-dir", self.data, prefs=self.prefs)
        doc = docs[-1]
        self.kinds = self.kinds or {k["id"] for k in doc["blockKinds"]}
        t.assertEqual(doc["saveError"], None, label)
        t.assertFalse(os.path.exists(os.path.join(self.work, "prefs.json.tmp-%d" % 0)))
        t.assertEqual(doc["score"], ints.get("prefs_last_score", 0), label)
        t.assertEqual(doc["highScore"], high, label)
        board = texts.get("prefs_board_saved_data", "")
        tray = texts.get("prefs_block_saved_data", "")
        if board:
            t.assertEqual(cells(doc["board"].get("grid", [])),
                          cells(json.loads(board).get("grid", [])), label)
        else:
            t.assertEqual(doc["board"].get("grid", []), [], label)
        if tray:
            self.figures["games in progress"] += 1
            saved = json.loads(tray)
            if any(b["id"] for b in saved["blocks"]):
                t.assertEqual([(s["id"], s["type"]) for s in doc["tray"]],
                              [(b["id"], b["type"]) for b in saved["blocks"]], label)
                t.assertEqual(doc["spawnedCount"], saved["spawnedCount"], label)
            else:
                # Saved while the tray's last block was being placed: the start offers the
                # three new blocks the game was about to deal, from that spawn count.
                t.assertTrue(all(s["id"] for s in doc["tray"]), label)
                t.assertEqual(doc["spawnedCount"], saved["spawnedCount"] + 3, label)
        for slot in doc["tray"]:
            t.assertTrue(slot["id"] == "" or slot["id"] in self.kinds, slot)
        self.figures["rounds"] += 1


def fresh_work(prefix):
    work = tempfile.mkdtemp(prefix=prefix)
    with open(os.path.join(work, "prefs.json"), "w") as f:
        json.dump(harness.TUTORIAL_DONE, f)
    return work


class SuddenDeath(unittest.TestCase):
    def test_kill_at_random_then_restart_exactly(self):
        rng = random.Random(int(os.environ.get("TILVARA_KILL_SEED", "20261223")))
        work = fresh_work("tilvara-kill-")
        checker = RestoreChecker(self, work)
        script = os.path.join(work, "focus.jsonl")
        write_script(script, focus_script(400000, 37))
        started = time.monotonic()
        for round_ in range(ROUNDS):
            seed = rng.randrange(1 << 30)
            p = subprocess.Popen([harness.BINARY, "--headless", "--frames", "400000", "--seed",
                                  str(seed), "--autoplay", "--prefs", checker.prefs,
                                  "--data-dir", checker.data, "--script", script],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=ENV)
            time.sleep(rng.uniform(0.05, 1.2))
            p.send_signal(signal.SIGKILL)
            p.wait()
            checker.check(f"round {round_}", seed)
        figures = dict(checker.figures, seconds=round(time.monotonic() - started),
                       **{"best score": checker.best})
        print("sudden death:", json.dumps(figures))
        # Temporary files of killed runs are removed by the next start.
        self.assertFalse([n for n in os.listdir(work) if ".tmp-" in n])


class KillAtEachSaveStep(unittest.TestCase):
    """strace stops the game with SIGKILL at the Nth call of one save step, for N across the
    session's saves: several focus losses and, with the bot, lost games and replays."""

    STEPS = ("openat", "write", "fsync", "rename")

    def test_kill_at_each_write_step(self):
        strace = shutil.which("strace")
        if not strace:
            self.skipTest("strace is not installed")
        work = fresh_work("tilvara-strace-")
        checker = RestoreChecker(self, work)
        script = os.path.join(work, "focus.jsonl")
        write_script(script, focus_script(4000, 41))
        game = [harness.BINARY, "--headless", "--frames", "4000", "--seed", "11", "--autoplay",
                "--prefs", checker.prefs, "--data-dir", checker.data, "--script", script]
        # Which calls of each step belong to a save: count them in one run left alone.
        trace = os.path.join(work, "trace.txt")
        subprocess.run([strace, "-f", "-qq", "-o", trace, "-e", "trace=" + ",".join(self.STEPS),
                        *game], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=TRACED_ENV, check=True, timeout=harness.scaled(120))
        shutil.copy(os.path.join(work, "prefs.json"), os.path.join(work, "start.json"))
        counts = {s: 0 for s in self.STEPS}
        saves = {s: [] for s in self.STEPS}
        temp_fds = set()
        with open(trace) as f:
            for line in f:
                m = re.match(r"\d+\s+(\w+)\((.*)", line)
                if not m or m.group(1) not in counts:
                    continue
                call, args = m.groups()
                counts[call] += 1
                result = re.search(r"= (-?\d+)", args[args.rfind(")"):])
                fd = re.match(r"(\d+)", args)
                if call == "openat" and result:
                    # File numbers are reused: only the latest opening of a number counts.
                    (temp_fds.add if ".tmp-" in args else temp_fds.discard)(result.group(1))
                    if ".tmp-" in args:
                        saves[call].append(counts[call])
                elif call in ("write", "fsync") and fd and fd.group(1) in temp_fds:
                    saves[call].append(counts[call])
                elif call == "rename" and ".tmp-" in args:
                    saves[call].append(counts[call])
        self.assertTrue(all(saves.values()), saves)
        kills = 0
        for step in self.STEPS:
            # Up to six calls of each step, spread over the session.
            picks = saves[step][:: max(1, len(saves[step]) // 6)][:6]
            for n in picks:
                shutil.copy(os.path.join(work, "start.json"), checker.prefs)
                p = subprocess.run([strace, "-f", "-qq", "-o", "/dev/null", "-e",
                                    f"inject={step}:signal=KILL:when={n}", *game],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   env=TRACED_ENV, timeout=harness.scaled(120))
                self.assertNotEqual(p.returncode, 0, f"{step} #{n} was reached")
                checker.best = 0
                checker.check(f"killed at {step} #{n}", 11)
                kills += 1
        self.assertGreater(kills, 10)


class OneWritePerSave(unittest.TestCase):
    def test_a_focus_loss_replaces_the_file_once(self):
        """A focus loss saves the board, the tray and the scores: one replacement of the
        file, so that no kill can land between them."""
        strace = shutil.which("strace")
        if not strace:
            self.skipTest("strace is not installed")
        work = fresh_work("tilvara-once-")
        script = os.path.join(work, "focus.jsonl")
        losses = focus_script(1500, 200)  # 7 focus losses during play, then the quit's
        write_script(script, [{"frame": 900, "drag": {"slot": 0, "cell": [0, 0]}}] + losses)
        trace = os.path.join(work, "trace.txt")
        settings = os.path.join(work, "settings.json")
        with open(settings, "w") as f:
            json.dump({"ad_fill": 0}, f)  # an ad would take the focus once more
        subprocess.run([strace, "-f", "-qq", "-o", trace, "-e", "trace=rename", harness.BINARY,
                        "--headless", "--frames", "1500", "--seed", "3", "--settings", settings,
                        "--prefs",
                        os.path.join(work, "prefs.json"), "--data-dir",
                        os.path.join(work, "data"), "--script", script],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=TRACED_ENV,
                       check=True, timeout=harness.scaled(120))
        with open(trace) as f:
            renames = [l for l in f if "rename(" in l and "prefs.json\"" in l]
        # One per focus loss and one at quit; the first start also stores the built-in
        # notification texts.
        self.assertLessEqual(len(renames), len(losses) // 2 + 2, renames)


def holds_lock(path, pid):
    """Whether process `pid` holds an flock on `path`, as /proc/locks lists the locks
    ("1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiting request has "->")."""
    try:
        inode = os.stat(path).st_ino
    except FileNotFoundError:
        return False
    with open("/proc/locks") as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 6 and fields[1] == "FLOCK" and fields[4] == str(pid) and \
                    fields[5].rsplit(":", 1)[-1] == str(inode):
                return True
    return False


def wait_for_lock(path, process, seconds=30):
    """Waits until `process` holds its lock on `path`, however slow its start."""
    deadline = time.monotonic() + harness.scaled(seconds)
    while not holds_lock(path, process.pid):
        if process.poll() is not None:
            raise AssertionError(f"the first copy ended (exit {process.returncode}) before "
                                 f"it held {path}")
        if time.monotonic() > deadline:
            raise AssertionError(f"no lock on {path} after {harness.scaled(seconds)} s")
        time.sleep(0.02)


@unittest.skipUnless(os.path.exists("/proc/locks"), "needs /proc/locks")
class SecondCopy(unittest.TestCase):
    def test_a_second_copy_on_the_same_preference_file_exits_with_3(self):
        work = fresh_work("tilvara-lock-")
        prefs = os.path.join(work, "prefs.json")
        # A thousand million frames: the first copy plays on until it is killed below.
        first = subprocess.Popen([harness.BINARY, "--headless", "--frames", "1000000000",
                                  "--prefs", prefs, "--data-dir", os.path.join(work, "data")],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=ENV)
        try:
            wait_for_lock(prefs + ".lock", first)
            code, _, err = harness.run("--headless", "--frames", "10", prefs=prefs, check=False)
            self.assertEqual(code, 3)
            self.assertEqual(len(err.strip().splitlines()), 1, err)
            self.assertIn(prefs, err)
            # Another preference file in the same data folder is another player's: it runs.
            code, _, _ = harness.run("--headless", "--frames", "10", "--data-dir",
                                     os.path.join(work, "data"),
                                     prefs=os.path.join(work, "other.json"), check=False)
            self.assertEqual(code, 0)
        finally:
            first.kill()
            first.wait()
        code, _, _ = harness.run("--headless", "--frames", "10", prefs=prefs, check=False)
        self.assertEqual(code, 0, "the lock goes with the killed process")


def unprivileged():
    """The command prefix that runs the game as nobody when the tests run as root."""
    if os.geteuid() != 0:
        return []
    setpriv = shutil.which("setpriv")
    if not setpriv:
        return None
    return [setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"]


class UnwritableFolder(unittest.TestCase):
    def test_a_data_folder_that_cannot_be_written_logs_one_error_and_play_goes_on(self):
        work = tempfile.mkdtemp(prefix="tilvara-ro-")
        blocked = os.path.join(work, "not-a-folder")
        with open(blocked, "w") as f:
            f.write("a file where the data folder should be")
        script = [{"frame": 900, "drag": {"slot": 0, "cell": [0, 0]}},
                  {"frame": 1000, "focus": False}, {"frame": 1002, "focus": True},
                  {"frame": 1100, "focus": False}, {"frame": 1102, "focus": True}]
        # Tutorial done through the settings-free route: a replayed first step is fine too.
        _, docs, err = harness.run("--headless", "--frames", "1200", "--dump-state",
                                   "--data-dir", blocked, script=script)
        doc = docs[-1]
        self.assertIn(doc["state"], ("Playing",))
        save_errors = [l for l in err.splitlines() if "could not save" in l]
        self.assertEqual(len(save_errors), 1, save_errors)
        self.assertEqual(doc["saveError"], "Not a directory")

    def run_as_nobody(self, work, *args):
        prefix = unprivileged()
        if prefix is None:
            self.skipTest("setpriv is not installed")
        os.chmod(work, 0o777)
        argv = [*prefix, harness.BINARY, "--headless", "--dump-state", *args]
        p = subprocess.run(argv, capture_output=True, text=True, timeout=harness.scaled(120),
                           env=ENV)
        self.assertEqual(p.returncode, 0, p.stderr[-2000:])
        return json.loads(p.stdout.splitlines()[-1]), p.stderr

    def test_a_read_only_folder_keeps_the_old_file_and_says_why(self):
        work = tempfile.mkdtemp(prefix="tilvara-ro-")
        folder = os.path.join(work, "ro")
        os.mkdir(folder)
        prefs = os.path.join(folder, "prefs.json")
        before = json.dumps({"int": {"prefs_shown_tutorial": 1, "prefs_high_score": 77}})
        with open(prefs, "w") as f:
            f.write(before)
        os.chmod(prefs, 0o444)
        os.chmod(folder, 0o555)
        script = os.path.join(work, "s.jsonl")
        write_script(script, focus_script(400, 100))
        os.chmod(script, 0o444)
        doc, err = self.run_as_nobody(work, "--frames", "400", "--prefs", prefs, "--data-dir",
                                      os.path.join(work, "data"), "--script", script)
        self.assertEqual(doc["saveError"], "Permission denied")
        self.assertEqual(doc["highScore"], 77)
        self.assertEqual(len([l for l in err.splitlines() if "could not save" in l]), 1)
        with open(prefs) as f:
            self.assertEqual(f.read(), before)
        self.assertEqual(sorted(os.listdir(folder)), ["prefs.json"])

    def test_a_file_that_cannot_be_read_is_never_replaced(self):
        work = tempfile.mkdtemp(prefix="tilvara-unread-")
        prefs = os.path.join(work, "prefs.json")
        before = json.dumps({"int": {"prefs_shown_tutorial": 1, "prefs_high_score": 77}})
        with open(prefs, "w") as f:
            f.write(before)
        os.chmod(prefs, 0o200)  # the owner may write it but not read it
        if os.geteuid() == 0:
            os.chown(prefs, 65534, 65534)
        script = os.path.join(work, "s.jsonl")
        write_script(script, focus_script(400, 100))
        os.chmod(script, 0o444)
        doc, _ = self.run_as_nobody(work, "--frames", "400", "--prefs", prefs, "--data-dir",
                                    os.path.join(work, "data"), "--script", script)
        self.assertEqual(doc["saveError"], "prefs.json cannot be read (Permission denied)")
        os.chmod(prefs, 0o600)
        with open(prefs) as f:
            self.assertEqual(f.read(), before)


class InvalidText(unittest.TestCase):
    def test_a_log_line_with_invalid_utf8_is_dumped_with_replacement_characters(self):
        work = tempfile.mkdtemp(prefix="tilvara-utf8-").encode()
        folder = os.path.join(work, b"caf\xe9")
        os.makedirs(os.path.join(folder, b"prefs.json"))  # a folder: logged with its path
        p = subprocess.run([harness.BINARY.encode(), b"--headless", b"--frames", b"5",
                            b"--dump-state", b"--prefs", os.path.join(folder, b"prefs.json"),
                            b"--data-dir", os.path.join(work, b"data")],
                           capture_output=True, timeout=harness.scaled(60), env=ENV)
        self.assertEqual(p.returncode, 0, p.stderr[-2000:])
        doc = json.loads(p.stdout.decode().splitlines()[-1])
        self.assertTrue([l for l in doc["log"] if "caf\ufffd" in l])


class SavesSucceed(unittest.TestCase):
    def test_save_error_is_null_while_saves_work(self):
        _, docs, _ = harness.run("--headless", "--frames", "200", "--dump-state",
                                 script=focus_script(200, 60), prefs=harness.TUTORIAL_DONE)
        self.assertIsNone(docs[-1]["saveError"])


if __name__ == "__main__":
    harness.setup()
    unittest.main()
