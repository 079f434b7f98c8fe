#!/usr/bin/env python3
"""Makes the web build's site, the folder a server publishes, from emscripten's output:

    tools/web_site.py BUILD_WEB ICON_DIR

BUILD_WEB/site/ gets the page (index.html, the entry a static host serves for the folder),
the script and the wasm under names that carry their content hash (so servers may cache them
for good), the app manifest and its icons (from ICON_DIR), the service worker, whose cache is
named after the hash of the whole build, and screenshot.png (from ICON_DIR: the picture the
desktop's software centres show, published with the site). Every path in them is relative, so
the folder works at a host's root and under any sub-path. Each file gets a .gz beside it and,
where Debian's brotli tool is installed, a .br.
"""
import gzip
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ICONS = ["icon-192.png", "icon-512.png", "icon-maskable-512.png"]
SCREENSHOT = "screenshot.png"


def digest(data):
    return hashlib.sha256(data).hexdigest()[:16]


def replace_once(text, old, new, where):
    if text.count(old) != 1:
        sys.exit(f"web_site.py: expected {old!r} once in {where}, found {text.count(old)}")
    return text.replace(old, new)


def main(build, icon_dir):
    site = build / "site"
    if site.exists():
        shutil.rmtree(site)
    site.mkdir()
    wasm = (build / "tilvara.wasm").read_bytes()
    wasm_name = f"tilvara.{digest(wasm)}.wasm"
    script = (build / "tilvara.js").read_text(encoding="utf-8")
    quote = '"' if '"tilvara.wasm"' in script else "'"
    script = replace_once(script, f"{quote}tilvara.wasm{quote}", f"{quote}{wasm_name}{quote}",
                          "tilvara.js")
    script_name = f"tilvara.{digest(script.encode())}.js"
    page = (build / "tilvara.html").read_text(encoding="utf-8")
    page = replace_once(page, 'src="tilvara.js"', f'src="{script_name}"', "tilvara.html")

    files = {"index.html": page.encode(), script_name: script.encode(), wasm_name: wasm,
             "manifest.webmanifest": (ROOT / "web" / "manifest.webmanifest").read_bytes()}
    for icon in ICONS:
        files[icon] = (icon_dir / icon).read_bytes()
    build_hash = digest(b"".join(name.encode() + data for name, data in sorted(files.items())))
    worker = (ROOT / "web" / "sw.js").read_text(encoding="utf-8")
    worker = worker.replace("@HASH@", build_hash)
    # The icons serve only the installation, which needs the network anyway: the worker keeps
    # what a start needs.
    kept = ["./"] + sorted(name for name in files if not name.endswith(".png"))
    worker = worker.replace("@FILES@", json.dumps(kept))
    files["sw.js"] = worker.encode()
    # Not part of the build's hash: the page never fetches it.
    files[SCREENSHOT] = (icon_dir / SCREENSHOT).read_bytes()

    brotli = shutil.which("brotli")
    for name, data in files.items():
        (site / name).write_bytes(data)
        if name.endswith(".png"):
            continue  # already compressed
        with open(site / f"{name}.gz", "wb") as out:
            with gzip.GzipFile(filename="", mode="wb", fileobj=out, compresslevel=9, mtime=0) as z:
                z.write(data)
        if brotli:
            subprocess.run([brotli, "-f", "-q", "11", "-o", str(site / f"{name}.br"),
                            str(site / name)], check=True)
    print(f"{site}: build {build_hash}, {script_name}, {wasm_name}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))
