"""Runs the game binary headless for end-to-end tests and reads its state documents."""
import json
import os
import re
import subprocess
import sys
import tempfile
import zlib

BINARY = None


def timeout_scale():
    """How many times longer every time-out is, from TILVARA_TIMEOUT_SCALE (default 1): a slow
    or loaded machine sets it instead of editing the tests. A decimal number above 0, as ctest
    reads it for the tests' own time-outs."""
    text = os.environ.get("TILVARA_TIMEOUT_SCALE", "")
    if not text:
        return 1.0
    if not re.fullmatch(r"[0-9]*(\.[0-9]*)?", text) or not re.search("[1-9]", text):
        raise SystemExit(f"TILVARA_TIMEOUT_SCALE must be a number above 0, not {text!r}")
    return float(text)


TIMEOUT_SCALE = timeout_scale()


def scaled(seconds):
    """A time-out of `seconds`, on this machine."""
    return seconds * TIMEOUT_SCALE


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
    p = subprocess.run(argv, capture_output=True, text=True, timeout=scaled(timeout), env=env)
    docs = [json.loads(line) for line in p.stdout.splitlines() if line.startswith("{")]
    if check and p.returncode != 0:
        raise AssertionError(f"exit {p.returncode}: {p.stderr[-2000:]}")
    return p.returncode, docs, p.stderr


def png_rgb(path):
    """An 8-bit RGB or RGBA PNG's width, height and pixels as RGB bytes, rows from the top."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, packed, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        size, kind = int.from_bytes(data[pos:pos + 4], "big"), data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + size]
        pos += 12 + size
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            assert body[8] == 8 and body[9] in (2, 6) and body[12] == 0, "not 8-bit RGB(A)"
            channels = 3 if body[9] == 2 else 4
        elif kind == b"IDAT":
            packed += body
    raw, stride, c = zlib.decompress(packed), width * channels, channels
    out, prev = bytearray(), bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        # Undo the row's filter: none, sub, up, average or Paeth.
        for i in range(stride) if kind else ():
            a = line[i - c] if i >= c else 0
            b, d = prev[i], (prev[i - c] if i >= c else 0)
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            else:
                pa, pb, pc = abs(b - d), abs(a - d), abs(a + b - 2 * d)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else d)) & 255
        prev = line
        out += line if c == 3 else bytes(v for i, v in enumerate(line) if i % 4 != 3)
    return width, height, bytes(out)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


TUTORIAL_DONE = {"int": {"prefs_shown_tutorial": 1}}
