"""Runs the game binary headless for end-to-end tests and reads its state documents."""
import json
import os
import subprocess
import sys
import tempfile

BINARY = None


def setup():
    global BINARY
    BINARY = os.path.abspath(sys.argv.pop(1))


def environment(window=False, traced=False):
    """The environment of a game process: no display and a silent audio device. In a sanitizer
    build, leak checking is off where it cannot be right: on the window path SDL loads and
    unloads the system's GL driver, whose one-time allocations lose their owner when it is
    unloaded, and under strace LeakSanitizer cannot run at all. Headless runs keep it."""
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    if window or traced:
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    return env


def run(*args, prefs=None, script=None, settings=None, check=True, timeout=120):
    """Runs the binary; returns (exit code, state documents, stderr). A fresh data folder
    is used unless the caller passes --data-dir."""
    work = tempfile.mkdtemp(prefix="tilvara-e2e-")
    argv = [BINARY, *args]
    if "--data-dir" not in args:
        argv += ["--data-dir", os.path.join(work, "data")]
    if prefs is not None:
        path = prefs if isinstance(prefs, str) else os.path.join(work, "prefs.json")
        if not isinstance(prefs, str):
            with open(path, "w") as f:
                json.dump(prefs, f)
        argv += ["--prefs", path]
    if script is not None:
        path = os.path.join(work, "script.jsonl")
        with open(path, "w") as f:
            f.write("\n".join(json.dumps(line) if not isinstance(line, str) else line
                              for line in script) + "\n")
        argv += ["--script", path]
    if settings is not None:
        path = os.path.join(work, "settings.json")
        with open(path, "w") as f:
            f.write(settings if isinstance(settings, str) else json.dumps(settings))
        argv += ["--settings", path]
    env = environment(window="--headless" not in args)
    p = subprocess.run(argv, capture_output=True, text=True, timeout=timeout, env=env)
    docs = [json.loads(line) for line in p.stdout.splitlines() if line.startswith("{")]
    if check and p.returncode != 0:
        raise AssertionError(f"exit {p.returncode}: {p.stderr[-2000:]}")
    return p.returncode, docs, p.stderr


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


TUTORIAL_DONE = {"int": {"prefs_shown_tutorial": 1}}
