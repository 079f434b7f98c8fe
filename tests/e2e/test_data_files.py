"""The files the game reads and writes beside its preferences, as a careless or hostile machine
leaves them: pipes, links to devices, folders, huge files, links to other people's files, a
full disk. Every run has a time limit and a memory limit: the game neither waits nor grows,
touches only its own files, and keeps aside what it cannot read before it writes anew."""
import json
import os
import shutil
import stat
import subprocess
import tempfile
import threading
import time
import unittest

import harness

# A headless run of a few hundred frames takes well under a second and some 20 MB; these
# limits are far above that and far below a run that hangs on a pipe or reads /dev/zero.
SECONDS = 30
MEGABYTES = 400
# With no ads, play starts at about frame 520; the pause menu and its leaderboard button
# then post the best score, which reads leaderboard.json.
NO_ADS = {"ad_fill": 0}
OPEN_LEADERBOARD = [{"frame": 540, "click": "MenuPauseButton"},
                    {"frame": 580, "click": "MenuLeaderboardButton"}]
DATA_FILES = ("leaderboard.json", "notifications.json", "crash.log", "analytics.jsonl")


def peak_rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0


def run_bounded(test, argv, env=None, seconds=SECONDS, megabytes=MEGABYTES):
    """Runs the game with a time limit and a memory limit, killing it at either; returns
    (exit code, stdout, stderr). The test fails when a limit was reached."""
    with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
        p = subprocess.Popen(argv, stdout=out, stderr=err, text=True,
                             env=env or harness.environment())
        started, peak, over = time.monotonic(), 0.0, None
        while p.poll() is None:
            peak = max(peak, peak_rss_mb(p.pid))
            if peak > megabytes:
                over = f"{peak:.0f} MB, above {megabytes} MB"
            elif time.monotonic() - started > seconds:
                over = f"still running after {seconds} s"
            if over:
                p.kill()
                p.wait()
                break
            time.sleep(0.01)
        out.seek(0)
        err.seek(0)
        stdout, stderr = out.read(), err.read()
    test.assertIsNone(over, f"{argv}: {over}\n{stderr[-1500:]}")
    return p.returncode, stdout, stderr


def write(path, text):
    with open(path, "w") as f:
        f.write(text if isinstance(text, str) else json.dumps(text))
    return path


def script_file(work, lines):
    return write(os.path.join(work, "script.jsonl"),
                 "".join(json.dumps(line) + "\n" for line in lines))


def game(work, *args, prefs=None, data=None):
    """The command of a headless run in `work` with its own preference file and data folder."""
    return [harness.BINARY, "--headless", "--prefs", prefs or os.path.join(work, "prefs.json"),
            "--data-dir", data or os.path.join(work, "data"), *args]


def last_state(stdout):
    return json.loads(stdout.splitlines()[-1])


def zero_device(folder):
    """A zero device to link to: as root one of the test's own (os.mknod), so that a fault that
    wrote through the link could never replace the machine's /dev/zero; otherwise /dev/zero,
    which this user cannot replace."""
    if os.geteuid() != 0:
        return "/dev/zero"
    path = os.path.join(folder, "zero-device")
    if not os.path.exists(path):
        os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, 5))
    return path


def make_special(path, kind):
    if kind == "pipe":
        os.mkfifo(path)
    elif kind == "/dev/zero":
        os.symlink(zero_device(os.path.dirname(os.path.dirname(path))), path)
    elif kind == "folder":
        os.mkdir(path)


def kind_of(path):
    if os.path.islink(path):
        target = os.stat(path).st_mode
        return "link to a device" if stat.S_ISCHR(target) else "link"
    if os.path.isdir(path):
        return "folder"
    return "pipe" if stat.S_ISFIFO(os.stat(path).st_mode) else "file"


def unprivileged():
    """The command prefix that runs the game as nobody when the tests run as root."""
    if os.geteuid() != 0:
        return []
    setpriv = shutil.which("setpriv")
    return [setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"] if setpriv else None


class TmpfsFolder:
    """A small tmpfs mounted on a fresh folder, for a full disk; None when this machine will
    not mount one (not root)."""

    def __init__(self, kilobytes):
        self.path = tempfile.mkdtemp(prefix="tilvara-full-")
        self.mounted = subprocess.run(
            ["mount", "-t", "tmpfs", "-o", f"size={kilobytes}k", "tmpfs", self.path],
            capture_output=True).returncode == 0 if os.geteuid() == 0 else False

    def fill(self, name="filler"):
        """Writes a file until the disk is full; returns its path."""
        path = os.path.join(self.path, name)
        with open(path, "wb", buffering=0) as f:
            try:
                while True:
                    f.write(b"x" * 512)
            except OSError:
                pass
        return path

    def close(self):
        if self.mounted:
            subprocess.run(["umount", self.path], check=False)
        shutil.rmtree(self.path, ignore_errors=True)


class DataFolderFiles(unittest.TestCase):
    def test_data_files_that_are_pipes_devices_or_folders_neither_hang_nor_grow(self):
        """Each of the four data files as a pipe (nobody writes it), a link to /dev/zero and a
        folder: the run ends on time, small, says which file it cannot use, and leaves each
        as it was."""
        for kind in ("pipe", "/dev/zero", "folder"):
            with self.subTest(kind=kind):
                work = tempfile.mkdtemp(prefix="tilvara-files-")
                data = os.path.join(work, "data")
                os.mkdir(data)
                for name in DATA_FILES:
                    make_special(os.path.join(data, name), kind)
                write(os.path.join(work, "prefs.json"),
                      {"int": {"prefs_shown_tutorial": 1, "prefs_high_score": 100}})
                code, out, err = run_bounded(self, game(
                    work, "--frames", "640", "--dump-state",
                    "--settings", write(os.path.join(work, "s.json"), NO_ADS),
                    "--script", script_file(work, OPEN_LEADERBOARD)))
                self.assertEqual(code, 0, err[-1500:])
                self.assertTrue(last_state(out)["screens"]["leaderboard"],
                                "a failed report still opens the leaderboard")
                for name in DATA_FILES:
                    path = os.path.join(data, name)
                    self.assertIn(path, err, name)
                    self.assertEqual(kind_of(path), "link to a device" if kind == "/dev/zero"
                                     else kind, name)
                self.assertEqual(sorted(os.listdir(data)), sorted(DATA_FILES),
                                 "nothing is made beside them")

    def test_huge_data_files_are_set_aside_unread(self):
        """A 100 MB notifications.json and leaderboard.json (as from a runaway writer) are not
        read: each is moved aside whole and the game starts new ones."""
        work = tempfile.mkdtemp(prefix="tilvara-huge-")
        data = os.path.join(work, "data")
        os.mkdir(data)
        for name in ("notifications.json", "leaderboard.json"):
            with open(os.path.join(data, name), "wb") as f:
                f.truncate(100 << 20)
        write(os.path.join(work, "prefs.json"),
              {"int": {"prefs_shown_tutorial": 1, "prefs_high_score": 100}})
        code, out, err = run_bounded(self, game(
            work, "--frames", "640", "--dump-state",
            "--settings", write(os.path.join(work, "s.json"), NO_ADS),
            "--script", script_file(work, OPEN_LEADERBOARD)), megabytes=150)
        self.assertEqual(code, 0, err[-1500:])
        self.assertTrue(last_state(out)["screens"]["leaderboard"])
        for name in ("notifications.json", "leaderboard.json"):
            aside = [n for n in os.listdir(data) if n.startswith(name + ".bad-")]
            self.assertEqual(len(aside), 1, os.listdir(data))
            self.assertEqual(os.path.getsize(os.path.join(data, aside[0])), 100 << 20)
            self.assertIn("larger than", err)
        with open(os.path.join(data, "leaderboard.json")) as f:
            self.assertEqual(json.load(f)["leaderboards"]["tilvara_high_scores"],
                             {os.environ.get("USER") or "Player": 100})

    def test_settings_and_script_must_be_regular_files_of_their_size(self):
        work = tempfile.mkdtemp(prefix="tilvara-args-")
        pipe = os.path.join(work, "pipe")
        os.mkfifo(pipe)
        folder = os.path.join(work, "folder")
        os.mkdir(folder)
        big = os.path.join(work, "big.jsonl")
        with open(big, "wb") as f:
            f.truncate((32 << 20) + 1)
        cases = [(option, path, why) for option in ("--settings", "--script")
                 for path, why in (("/dev/zero", "not a regular file"),
                                   (pipe, "not a regular file"),
                                   (folder, "not a regular file"),
                                   (os.path.join(work, "missing"), "No such file"))]
        cases.append(("--script", big, "larger than 32 MB"))
        cases.append(("--settings", big, "larger than 1 MB"))
        for option, path, why in cases:
            with self.subTest(option=option, path=path):
                code, out, err = run_bounded(self, game(work, "--frames", "5", option, path),
                                             seconds=10)
                self.assertEqual(code, 2)
                self.assertEqual(out, "")
                lines = err.strip().splitlines()
                self.assertEqual(len(lines), 1, err)
                self.assertTrue(lines[0].startswith(f"tilvara: {option}: cannot read {path}: "),
                                lines[0])
                self.assertIn(why, lines[0])

    def test_window_placement_that_is_a_device_is_not_read(self):
        """window.json is read by the window build only: as a link to /dev/zero it is passed
        over with one warning."""
        work = tempfile.mkdtemp(prefix="tilvara-place-")
        data = os.path.join(work, "data")
        os.mkdir(data)
        os.symlink(zero_device(work), os.path.join(data, "window.json"))
        write(os.path.join(work, "prefs.json"), harness.TUTORIAL_DONE)
        argv = [a for a in game(work, "--frames", "20") if a != "--headless"]
        code, _, err = run_bounded(self, argv, env=harness.environment(window=True))
        self.assertEqual(code, 0, err[-1500:])
        self.assertIn("Window: not reading " + os.path.join(data, "window.json"), err)
        self.assertTrue(os.path.islink(os.path.join(data, "window.json")))


class FilesThatAreNotTheGames(unittest.TestCase):
    def test_only_the_temporary_files_the_game_writes_are_removed(self):
        work = tempfile.mkdtemp(prefix="tilvara-temps-")
        real, data = os.path.join(work, "real"), os.path.join(work, "data")
        os.mkdir(real)
        os.mkdir(data)
        write(os.path.join(real, "prefs.json"), harness.TUTORIAL_DONE)
        os.symlink(os.path.join(real, "prefs.json"), os.path.join(work, "prefs.json"))
        others = [os.path.join(d, n) for d in (work, real, data)
                  for n in ("thesis.odt.tmp-4000000", "notes.tmp-4000000")]
        ours = [os.path.join(real, "prefs.json.tmp-4000000"),
                os.path.join(data, "leaderboard.json.tmp-4000000"),
                os.path.join(data, "notifications.json.tmp-4000000")]
        for path in others + ours:
            write(path, "x")
        code, _, err = run_bounded(self, game(work, "--frames", "30"))
        self.assertEqual(code, 0, err[-1500:])
        self.assertEqual([p for p in others if not os.path.exists(p)], [])
        self.assertEqual([p for p in ours if os.path.exists(p)], [])

    def test_logs_are_never_written_through_a_link(self):
        work = tempfile.mkdtemp(prefix="tilvara-links-")
        data = os.path.join(work, "data")
        os.mkdir(data)
        stand_in = write(os.path.join(work, "passwd"), "root:x:0:0:root:/root:/bin/sh\n")
        for name in ("crash.log", "analytics.jsonl"):
            os.symlink(stand_in, os.path.join(data, name))
        write(os.path.join(work, "prefs.json"), harness.TUTORIAL_DONE)
        code, _, err = run_bounded(self, game(work, "--frames", "300"))
        self.assertEqual(code, 0, err[-1500:])
        with open(stand_in) as f:
            self.assertEqual(f.read(), "root:x:0:0:root:/root:/bin/sh\n")
        for name in ("crash.log", "analytics.jsonl"):
            path = os.path.join(data, name)
            self.assertTrue(os.path.islink(path))
            # Said once by each writer (both analytics services write analytics.jsonl).
            said = err.count(f"Cannot write {path}: it is a symbolic link")
            self.assertIn(said, (1, 2) if name == "analytics.jsonl" else (1,), err[-1500:])

    def test_a_save_through_a_link_keeps_the_files_mode_and_owner(self):
        work = tempfile.mkdtemp(prefix="tilvara-mode-")
        real = write(os.path.join(work, "real.json"), harness.TUTORIAL_DONE)
        os.chmod(real, 0o600)
        root = os.geteuid() == 0
        if root:
            os.chown(real, 65534, 65534)
        os.symlink(real, os.path.join(work, "prefs.json"))
        script = script_file(work, [{"frame": 300, "focus": False}, {"frame": 302, "focus": True}])
        code, _, err = run_bounded(self, game(work, "--frames", "320", "--script", script))
        self.assertEqual(code, 0, err[-1500:])
        info = os.stat(real)
        self.assertEqual(info.st_mode & 0o777, 0o600)
        if root:
            self.assertEqual((info.st_uid, info.st_gid), (65534, 65534))
        with open(real) as f:
            self.assertIn("prefs_notifcation_times", f.read(), "the file was saved")
        self.assertTrue(os.path.islink(os.path.join(work, "prefs.json")))

    def test_a_refused_preference_path_gets_nothing_beside_it(self):
        """/dev/null, /dev/zero, /dev/full and a pipe as the preference file: the game plays in
        memory, says why, and makes no lock or temporary file beside it. As root the game runs
        as nobody here, so that a fault could not write into /dev."""
        prefix = unprivileged()
        work = tempfile.mkdtemp(prefix="tilvara-devices-")
        os.chmod(work, 0o777)
        pipe = os.path.join(work, "pipe")
        os.mkfifo(pipe)
        before = set(os.listdir("/dev"))
        devices = ("/dev/null", "/dev/zero", "/dev/full") if prefix is not None else ()
        for path in (*devices, pipe):
            with self.subTest(path=path):
                code, out, err = run_bounded(self, [*(prefix or []), *game(
                    work, "--frames", "120", "--dump-state", prefs=path)])
                self.assertEqual(code, 0, err[-1500:])
                self.assertEqual(last_state(out)["saveError"],
                                 os.path.basename(path) + " cannot be read (not a regular file)")
        self.assertEqual(set(os.listdir("/dev")) - before, set())
        self.assertEqual(sorted(os.listdir(work)), ["data", "pipe"])


class TheLock(unittest.TestCase):
    def assert_no_play(self, work, prefix=()):
        prefs = os.path.join(work, "prefs.json")
        with open(prefs) as f:
            before = f.read()
        code, out, err = run_bounded(self, [*prefix, *game(work, "--frames", "30",
                                                           "--dump-state")], seconds=10)
        self.assertEqual(code, 3, err[-1500:])
        self.assertEqual(out, "", "no play")
        lines = err.strip().splitlines()
        self.assertEqual(len(lines), 1, err)
        self.assertIn(prefs + ".lock", lines[0])
        self.assertTrue(lines[0].startswith("tilvara: Cannot lock " + prefs), lines[0])
        with open(prefs) as f:
            self.assertEqual(f.read(), before)

    def test_a_lock_that_cannot_be_taken_means_no_play_on_that_file(self):
        for kind in ("folder", "link", "hard link", "pipe"):
            with self.subTest(kind=kind):
                work = tempfile.mkdtemp(prefix="tilvara-lockfile-")
                prefs = write(os.path.join(work, "prefs.json"),
                              {"int": {"prefs_shown_tutorial": 1, "prefs_high_score": 7358}})
                lock = prefs + ".lock"
                if kind == "folder":
                    os.mkdir(lock)
                elif kind == "link":
                    os.symlink(os.path.join(work, "elsewhere"), lock)
                elif kind == "hard link":
                    os.link(prefs, lock)
                else:
                    os.mkfifo(lock)
                self.assert_no_play(work)

    def test_a_lock_file_without_permission_means_no_play(self):
        prefix = unprivileged()
        if prefix is None:
            self.skipTest("setpriv is not installed")
        work = tempfile.mkdtemp(prefix="tilvara-lock000-")
        os.chmod(work, 0o777)
        prefs = write(os.path.join(work, "prefs.json"), harness.TUTORIAL_DONE)
        write(prefs + ".lock", "")
        os.chmod(prefs + ".lock", 0o000)
        os.chmod(prefs, 0o666)
        if os.geteuid() == 0:
            os.chown(prefs + ".lock", 65534, 65534)
        self.assert_no_play(work, prefix)

    def test_the_lock_is_the_files_whichever_link_names_it(self):
        work = tempfile.mkdtemp(prefix="tilvara-locklink-")
        real = write(os.path.join(work, "real.json"), harness.TUTORIAL_DONE)
        os.symlink(real, os.path.join(work, "prefs.json"))
        first = subprocess.Popen(game(work, "--frames", "10000000"), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, env=harness.environment())
        try:
            for _ in range(200):
                if os.path.exists(real + ".lock"):
                    break
                time.sleep(0.02)
            time.sleep(0.2)
            self.assertFalse(os.path.exists(os.path.join(work, "prefs.json.lock")),
                             "the lock sits beside the file, not beside the link")
            code, _, err = run_bounded(self, game(work, "--frames", "5", prefs=real,
                                                  data=os.path.join(work, "data2")), seconds=10)
            self.assertEqual(code, 3, err)
            self.assertIn("Another copy of Tilvara is running with " + real, err)
        finally:
            first.kill()
            first.wait()


class WhatIsKeptAside(unittest.TestCase):
    def run_on(self, text, frames="60"):
        work = tempfile.mkdtemp(prefix="tilvara-aside-")
        write(os.path.join(work, "prefs.json"), text)
        code, out, err = run_bounded(self, game(work, "--frames", frames, "--dump-state"))
        self.assertEqual(code, 0, err[-1500:])
        return work, last_state(out), err

    def test_one_bad_value_costs_only_its_own_key(self):
        cases = {
            "a number beyond any float": '{"int":{"prefs_high_score":7358,"prefs_shown_tutorial":'
                                         '1},"float":{"volume":1e400}}',
            "a score as text and as a number": '{"string":{"prefs_high_score":"7358"},"int":'
                                               '{"prefs_high_score":7358,"prefs_shown_tutorial":1}}',
        }
        for name, text in cases.items():
            with self.subTest(name):
                work, state, _ = self.run_on(text)
                self.assertEqual(state["highScore"], 7358)
                aside = [n for n in os.listdir(work) if n.startswith("prefs.json.bad-")]
                self.assertEqual(len(aside), 1)
                with open(os.path.join(work, aside[0])) as f:
                    self.assertEqual(f.read(), text)

    def test_a_damaged_file_is_replaced_only_once_a_whole_copy_of_it_exists(self):
        disk = TmpfsFolder(64)
        try:
            if not disk.mounted:
                self.skipTest("needs root to mount a small tmpfs as a full disk")
            # The bad value is large and the mended file small: the disk keeps room for a new
            # file (two pages) but not for a copy of the old one (three).
            text = '{"int":{"prefs_high_score":7358,"prefs_shown_tutorial":1,"bad":"' + \
                   "x" * 12000 + '"}}'
            prefs = write(os.path.join(disk.path, "prefs.json"), text)
            spare = write(os.path.join(disk.path, "spare"), "s" * 8192)
            filler = disk.fill()
            os.remove(spare)
            data = tempfile.mkdtemp(prefix="tilvara-data-")
            script = script_file(data, [{"frame": 200, "focus": False},
                                        {"frame": 202, "focus": True}])
            code, out, err = run_bounded(self, game(disk.path, "--frames", "260", "--dump-state",
                                                    "--script", script, prefs=prefs, data=data))
            self.assertEqual(code, 0, err[-1500:])
            state = last_state(out)
            self.assertEqual(state["saveError"], "No space left on device")
            self.assertEqual(state["highScore"], 7358)
            with open(prefs) as f:
                self.assertEqual(f.read(), text, "left as it was")
            self.assertEqual(sorted(os.listdir(disk.path)),
                             ["filler", "prefs.json", "prefs.json.lock"],
                             "no empty or partial copy")
            os.remove(filler)
            code, out, err = run_bounded(self, game(disk.path, "--frames", "260", "--dump-state",
                                                    "--script", script, prefs=prefs, data=data))
            self.assertEqual(code, 0, err[-1500:])
            self.assertIsNone(last_state(out)["saveError"])
            aside = [n for n in os.listdir(disk.path) if n.startswith("prefs.json.bad-")]
            self.assertEqual(len(aside), 1)
            with open(os.path.join(disk.path, aside[0])) as f:
                self.assertEqual(f.read(), text)
            with open(prefs) as f:
                self.assertEqual(json.load(f)["int"]["prefs_high_score"], 7358)
        finally:
            disk.close()

    def test_an_unreadable_notifications_file_is_kept_aside(self):
        work = tempfile.mkdtemp(prefix="tilvara-notes-")
        data = os.path.join(work, "data")
        os.mkdir(data)
        write(os.path.join(data, "notifications.json"), "{ not json")
        write(os.path.join(work, "prefs.json"), harness.TUTORIAL_DONE)
        code, _, err = run_bounded(self, game(work, "--frames", "1500"))
        self.assertEqual(code, 0, err[-1500:])
        aside = [n for n in os.listdir(data) if n.startswith("notifications.json.bad-")]
        self.assertEqual(len(aside), 1, os.listdir(data))
        with open(os.path.join(data, aside[0])) as f:
            self.assertEqual(f.read(), "{ not json")
        self.assertIn("moved it to " + os.path.join(data, aside[0]), err)
        with open(os.path.join(data, "notifications.json")) as f:
            self.assertTrue(json.load(f)["scheduled"], "the new schedule is written")

    def test_logs_resume_after_a_full_disk_and_never_hold_a_cut_line(self):
        """A window run (frames in real time) on a full disk: the logs fail, the disk is given
        room while the game runs, and the logs carry on with whole lines only."""
        disk = TmpfsFolder(64)
        try:
            if not disk.mounted:
                self.skipTest("needs root to mount a small tmpfs as a full disk")
            data = os.path.join(disk.path, "data")
            os.mkdir(data)
            # A log that ends part-way into its last page, so a line can half fit.
            crash = write(os.path.join(data, "crash.log"), "earlier line\n" * 300)
            filler = disk.fill()
            work = tempfile.mkdtemp(prefix="tilvara-resume-")
            write(os.path.join(work, "prefs.json"), harness.TUTORIAL_DONE)
            # The crash log is written from the analytics service's start (about frame 160,
            # once the first ad has come); every focus change then logs lines.
            focus = [line for f in range(200, 380, 10)
                     for line in ({"frame": f, "focus": False}, {"frame": f + 5, "focus": True})]
            argv = [a for a in game(work, "--frames", "400", "--script",
                                    script_file(work, focus), data=data) if a != "--headless"]
            p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                 text=True, env=harness.environment(window=True))
            lines, freed = [], threading.Event()

            def read():
                for line in p.stderr:
                    lines.append(line)
                    if not freed.is_set() and "Cannot write " + crash in line:
                        os.remove(filler)
                        freed.set()

            reader = threading.Thread(target=read)
            reader.start()
            code = p.wait(timeout=60)
            reader.join()
            log = "".join(lines)
            self.assertEqual(code, 0, log[-1500:])
            self.assertTrue(freed.is_set(), "the logs failed on the full disk")
            self.assertEqual(log.count("Cannot write " + crash), 1, "said once")
            self.assertIn("Writing " + crash + " works again", log)
            with open(crash) as f:
                written = f.read()
            self.assertTrue(written.endswith("\n"))
            said = {l[2:].rstrip("\n") for l in lines if l[:2] in ("D ", "E ", "W ")}
            new = written.splitlines()[300:]
            self.assertGreater(len(new), 10, "lines after the room came back")
            self.assertEqual([l for l in new if l not in said], [], "only whole lines")
            with open(os.path.join(data, "analytics.jsonl")) as f:
                for line in f:
                    json.loads(line)
        finally:
            disk.close()

    def test_a_name_that_is_not_utf8_is_one_key_with_the_better_score(self):
        work = tempfile.mkdtemp(prefix="tilvara-name-")
        data = os.path.join(work, "data")
        env = harness.environment()
        env_bytes = {k.encode(): v.encode() for k, v in env.items()}
        env_bytes[b"USER"] = b"caf\xe9"
        settings = write(os.path.join(work, "s.json"), NO_ADS)
        script = script_file(work, OPEN_LEADERBOARD)
        for best in (100, 50, 70):
            write(os.path.join(work, "prefs.json"),
                  {"int": {"prefs_shown_tutorial": 1, "prefs_high_score": best}})
            code, _, err = run_bounded(self, game(work, "--frames", "640", "--settings",
                                                  settings, "--script", script), env=env_bytes)
            self.assertEqual(code, 0, err[-1500:])
        with open(os.path.join(data, "leaderboard.json"), encoding="utf-8") as f:
            text = f.read()
        self.assertEqual(json.loads(text)["leaderboards"]["tilvara_high_scores"],
                         {"caf\ufffd": 100})
        self.assertEqual(text.count("caf"), 1, text)


if __name__ == "__main__":
    harness.setup()
    unittest.main()
