#!/usr/bin/env python3
"""What a first visit to the web build downloads: the page, its script and wasm (which hold
all the game's data and its English texts), the app manifest and the service worker, gzipped
and as the project's server sends them to a browser that takes brotli (the .br, else the .gz),
against the goal of 800 KB gzipped in all. The icons are fetched only when the browser offers
to install the app; they are listed apart. A page in another language also fetches that
language's catalogue (locale/) and fonts (fonts/): listed per language as what it adds. The
screenshot is for software centres, which fetch it themselves: it is left out.

    tools/web_size.py build-web/site
"""
import pathlib
import sys

GOAL = 800 * 1024


def sent(path):
    for suffix in (".br", ".gz", ""):
        candidate = path.with_name(path.name + suffix)
        if candidate.exists():
            return candidate.stat().st_size, suffix.lstrip(".") or "none"
    raise FileNotFoundError(path)


def print_languages(site):
    """Each language's extra download: its catalogue and its fonts, as sent."""
    extra = {}
    for folder in ("locale", "fonts"):
        for p in sorted((site / folder).glob("*")) if (site / folder).is_dir() else []:
            if p.suffix in (".br", ".gz"):
                continue
            code = p.name.split(".")[0].replace("-Regular", "").replace("-Bold", "")
            gz_path = p.with_name(p.name + ".gz")
            gz = gz_path.stat().st_size if gz_path.exists() else p.stat().st_size
            row = extra.setdefault(code, [0, 0, 0])
            row[0 if folder == "locale" else 1] += gz
            row[2] += sent(p)[0]
    if not extra:
        return
    print(f"{'language: what it adds':36} {'catalogue':>10} {'fonts':>10} {'sent':>10}  (gzip)")
    for code, (catalogue, fonts, size) in sorted(extra.items()):
        print(f"{code:36} {catalogue:>10,} {fonts:>10,} {size:>10,}")


def main(site):
    files = sorted(p for p in site.iterdir()
                   if p.is_file() and p.suffix not in (".br", ".gz") and p.name != "screenshot.png")
    if not files:
        sys.exit(f"web_size.py: nothing in {site}: run make web")
    print(f"{'file':36} {'raw':>10} {'gzip':>10} {'sent':>10}  encoding")
    totals = {False: [0, 0, 0], True: [0, 0, 0]}
    for p in sorted(files, key=lambda p: (p.suffix == ".png", p.name)):
        raw = p.stat().st_size
        gz_path = p.with_name(p.name + ".gz")
        gz = gz_path.stat().st_size if gz_path.exists() else raw
        size, encoding = sent(p)
        print(f"{p.name:36} {raw:>10,} {gz:>10,} {size:>10,}  {encoding}")
        for k, v in enumerate((raw, gz, size)):
            totals[p.suffix == ".png"][k] += v
    raw, gz, size = totals[False]
    print(f"{'first visit, in all':36} {raw:>10,} {gz:>10,} {size:>10,}")
    raw_i, gz_i, size_i = totals[True]
    print(f"{'icons, when installing':36} {raw_i:>10,} {gz_i:>10,} {size_i:>10,}")
    print_languages(site)
    verdict = "within" if gz <= GOAL else "OVER"
    print(f"goal: a first visit of at most {GOAL // 1024} KB gzipped: {gz / 1024:.0f} KB gzipped "
          f"({size / 1024:.0f} KB as brotli), {verdict}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(pathlib.Path(sys.argv[1])))
