"""Checks of an installed game, shared by the install and package tests: the files a desktop
needs (menu entry, icons, AppStream entry, manual page) and the installed program, run
headless from an empty folder with a fresh home."""
import json
import os
import pathlib
import re
import shutil
import struct
import subprocess
import tempfile

ID = "com.tilvara.game"
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]


def png_size(path):
    data = path.read_bytes()[:24]
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG"
    return struct.unpack(">II", data[16:24])


def desktop_entry(path):
    entry = {}
    for line in path.read_text().splitlines():
        if "=" in line and not line.startswith("#"):
            key, _, value = line.partition("=")
            entry[key] = value
    return entry


def read_text(path):
    """A file as installed: gzip-compressed where a package compresses it."""
    if path.suffix == ".gz":
        return subprocess.run(["zcat", str(path)], check=True, capture_output=True,
                              text=True).stdout
    return path.read_text()


def check_tree(test, root, prefix, bindir):
    """The files under `root` (a DESTDIR or a package's root) of a game installed to `prefix`
    with its program in `bindir`; returns the installed program's path."""
    share = root / prefix.lstrip("/") / "share"
    program = root / prefix.lstrip("/") / bindir / "tilvara"
    test.assertTrue(os.access(program, os.X_OK), f"{program} is a program")

    desktop = share / "applications" / f"{ID}.desktop"
    subprocess.run(["desktop-file-validate", str(desktop)], check=True)
    entry = desktop_entry(desktop)
    test.assertEqual(entry["Exec"], f"{prefix.rstrip('/')}/{bindir}/tilvara",
                     "the menu starts the installed program by its path")
    test.assertEqual(entry["Categories"], "Game;LogicGame;")
    test.assertEqual(entry["Icon"], ID)
    for size in ICON_SIZES:
        icon = share / f"icons/hicolor/{size}x{size}/apps/{entry['Icon']}.png"
        test.assertEqual(png_size(icon), (size, size), icon)

    metainfo = share / "metainfo" / f"{ID}.metainfo.xml"
    subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", str(metainfo)],
                   check=True, capture_output=True)
    text = metainfo.read_text()
    test.assertIn(f"<launchable type=\"desktop-id\">{ID}.desktop</launchable>", text)
    version = subprocess.run([str(program), "--version"], capture_output=True, text=True,
                             check=True).stdout.split()[1]
    test.assertIn(f'<release version="{version}"', text, "the release notes are this build's")

    manual = next((share / "man/man6").glob("tilvara.6*"))
    rendered = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", str(manual)],
                              capture_output=True, text=True, check=True,
                              env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
    test.assertEqual(rendered.stderr, "", "the manual page renders without a warning")
    usage = subprocess.run([str(program), "--help"], capture_output=True, text=True,
                           check=True).stdout
    options = set(re.findall(r"^  (--[a-z-]+)", usage, re.M))
    test.assertGreater(len(options), 10)
    documented = set(re.findall(r"^ {7}(--[a-z-]+)", rendered.stdout, re.M))
    documented |= set(re.findall(r", (--[a-z-]+)", rendered.stdout))
    test.assertEqual(options - documented, set(), "every option of --help is in the manual")
    test.assertIn(f"tilvara {version}", rendered.stdout)
    return program


def check_runs(test, program):
    """The installed program from an empty folder with a fresh home: its version, and a short
    headless game whose files land in the home's XDG data folder."""
    with tempfile.TemporaryDirectory() as tmp:
        home = pathlib.Path(tmp, "home")
        home.mkdir()
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        env.update(HOME=str(home), SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        version = subprocess.run([str(program), "--version"], cwd=tmp, env=env,
                                 capture_output=True, text=True, check=True).stdout
        test.assertRegex(version, r"^tilvara [0-9][0-9A-Za-z.+~]*\n$")
        run = subprocess.run([str(program), "--headless", "--frames", "60", "--dump-state"],
                             cwd=tmp, env=env, capture_output=True, text=True, timeout=120)
        test.assertEqual(run.returncode, 0, run.stderr[-2000:])
        state = json.loads(run.stdout.strip().splitlines()[-1])
        test.assertEqual((state["frame"], state["scene"]), (60, "GamePlay"))
        test.assertTrue(state["blockKinds"], "the built-in designer data is there")
        test.assertTrue((home / ".local/share/tilvara/prefs.json").is_file(),
                        "the player's files are in the XDG data folder")
        test.assertEqual(sorted(os.listdir(tmp)), ["home"], "nothing is written elsewhere")
        return version.split()[1]


def tool_missing(*names):
    missing = [n for n in names if not shutil.which(n)]
    return f"not installed: {', '.join(missing)}" if missing else None
