#!/usr/bin/env python3
"""Makes the web build's site, the folder a server publishes, from emscripten's output:

    tools/web_site.py BUILD_WEB ICON_DIR

BUILD_WEB/site/ gets the page (index.html, the entry a static host serves for the folder),
the script and the wasm under names that carry their content hash (so servers may cache them
for good), the app manifest and its icons (from ICON_DIR), the service worker, whose cache is
named after the hash of the whole build, and screenshot.png (from ICON_DIR: the picture the
desktop's software centres show, published with the site). Every path in them is relative, so
the folder works at a host's root and under any sub-path. Each language but English has its
catalogue (locale/CODE.HASH.po, data/locale/CODE.po without its comments) and, when its texts
need one, its fonts (fonts/CODE-Regular.HASH.ttf, made by the build in
BUILD_WEB/language-fonts/): the page names them and fetches its language's, the catalogue
before the game starts and the fonts after its first picture, and the service worker keeps
those it fetched. The page also gets each language's translation of its loading line (its
other lines come with the catalogue). Each file gets a .gz beside it and, where Debian's
brotli tool is installed, a .br.
"""
import gzip
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools"))
import texts  # noqa: E402
ICONS = ["icon-192.png", "icon-512.png", "icon-maskable-512.png"]
SCREENSHOT = "screenshot.png"
# The page's line while the game loads, which it shows before any catalogue has come.
FIRST_LINE = "Loading…"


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

    locale_files, page_locale, page_texts = language_files(build)
    page = replace_once(page, "var PAGE_LOCALE = {};",
                        f"var PAGE_LOCALE = {json.dumps(page_locale, sort_keys=True)};",
                        "index.html")
    page = replace_once(page, "var PAGE_TEXTS = {};",
                        "var PAGE_TEXTS = " +
                        json.dumps(page_texts, ensure_ascii=False, sort_keys=True) + ";",
                        "index.html")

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
    # (A language's files are added after this list: the worker keeps them when they come.)
    worker = worker.replace("@FILES@", json.dumps(kept))
    files["sw.js"] = worker.encode()
    files.update(locale_files)
    # Not part of the build's hash: the page never fetches it.
    files[SCREENSHOT] = (icon_dir / SCREENSHOT).read_bytes()

    brotli = shutil.which("brotli")
    for name, data in files.items():
        (site / name).parent.mkdir(parents=True, exist_ok=True)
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


def compact_catalogue(text):
    """The catalogue without comments, references and untranslated entries: what the game
    reads of it."""
    entries, _ = texts.parse_po(text, "catalogue")
    out = []
    for e in entries:
        if e.get("msgid") == "" or "fuzzy" in e.get("flags", ""):
            if e.get("msgid") == "":
                out.append('msgid ""\nmsgstr ' + texts.po_string(e.get("msgstr", "")))
            continue
        if not e.get("msgstr"):
            continue
        lines = []
        if e.get("msgctxt"):
            lines.append("msgctxt " + texts.po_string(e["msgctxt"]))
        lines.append("msgid " + texts.po_string(e["msgid"]))
        lines.append("msgstr " + texts.po_string(e["msgstr"]))
        out.append("\n".join(lines))
    return "\n\n".join(out) + "\n"


def language_files(build):
    """The site's files of each language, the page's table of them, and the translations of
    the page's own lines."""
    table = json.loads((ROOT / "data" / "locale" / "languages.json").read_text("utf-8"))
    rtl = {row["code"] for row in table["languages"] if row["direction"] == "rtl"}
    fonts = build / "language-fonts"
    files, page_locale, page_texts = {}, {}, {}
    for po in sorted((ROOT / "data" / "locale").glob("*.po")):
        code = po.stem
        text = po.read_text("utf-8")
        catalogue = compact_catalogue(text).encode()
        entry = {"catalogue": f"locale/{code}.{digest(catalogue)}.po"}
        files[entry["catalogue"]] = catalogue
        for weight in ("Regular", "Bold"):
            font = fonts / f"{code}-{weight}.ttf"
            if font.exists():
                data = font.read_bytes()
                name = f"fonts/{code}-{weight}.{digest(data)}.ttf"
                files[name] = data
                entry[weight.lower()] = name
        if code in rtl:
            entry["rtl"] = True
        page_locale[code] = entry
        # The line shown while the game loads; the others come with the catalogue.
        entries, _ = texts.parse_po(text, po.name)
        lines = {e["msgid"]: e["msgstr"] for e in entries
                 if e.get("msgid") == FIRST_LINE and e.get("msgstr")
                 and "fuzzy" not in e.get("flags", "")}
        if lines:
            page_texts[code] = lines
    return files, page_locale, page_texts


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))
