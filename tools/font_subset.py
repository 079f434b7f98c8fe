#!/usr/bin/env python3
"""The font the game draws its labels with: DejaVu Sans and DejaVu Sans Bold cut down to the
characters its texts can show (printable Latin-1, common punctuation, and every other
character that appears in src/ or data/), written to data/fonts/ where both builds embed it.

    tools/font_subset.py          regenerate data/fonts/*.ttf from Debian's fonts-dejavu-core
    tools/font_subset.py --check  fail when a character of the texts is missing from the font

Regenerating needs Debian's fonttools (pyftsubset) and fonts-dejavu-core; --check needs only
Python.
"""
import argparse
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE = pathlib.Path("/usr/share/fonts/truetype/dejavu")
FONTS = {"DejaVuSans.ttf": "DejaVuSans.ttf", "DejaVuSans-Bold.ttf": "DejaVuSans-Bold.ttf"}
# Printable ASCII and Latin-1, and the punctuation and signs a text may well use: quotes,
# dashes, ellipsis, bullet, euro, trade mark, arrows, multiplication and check marks.
BASE = (list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)) +
        [0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122,
         0x2190, 0x2191, 0x2192, 0x2193, 0x2713, 0x2605, 0x2606])


def text_characters():
    """Every character above ASCII in the game's sources and designer data."""
    found = set()
    files = [p for d in ("src", "data") for p in (ROOT / d).rglob("*")
             if p.is_file() and p.suffix in (".cpp", ".h", ".json", ".txt")
             and "locale" not in p.relative_to(ROOT).parts]
    for path in files:
        for ch in path.read_text(encoding="utf-8", errors="replace"):
            if ord(ch) > 0x7E and ch != "\ufffd":
                found.add(ord(ch))
    return found


def wanted():
    return sorted(set(BASE) | text_characters())


def regenerate():
    out = ROOT / "data" / "fonts"
    out.mkdir(parents=True, exist_ok=True)
    unicodes = ",".join(f"U+{c:04X}" for c in wanted())
    for source, target in FONTS.items():
        subprocess.run(["pyftsubset", str(SOURCE / source), f"--unicodes={unicodes}",
                        "--no-hinting", "--desubroutinize", "--name-IDs=*",
                        "--name-legacy", "--name-languages=*",
                        f"--output-file={out / target}"], check=True)
        print(f"{out / target}: {(out / target).stat().st_size} bytes")


def cmap_of(path):
    """The characters a TrueType font maps, read from its cmap's Unicode subtables (formats 4
    and 12), so that the check needs nothing but Python."""
    data = path.read_bytes()
    tables = {data[12 + 16 * i:16 + 16 * i]: int.from_bytes(data[20 + 16 * i:24 + 16 * i], "big")
              for i in range(int.from_bytes(data[4:6], "big"))}
    base = tables[b"cmap"]
    u16 = lambda o: int.from_bytes(data[o:o + 2], "big")
    u32 = lambda o: int.from_bytes(data[o:o + 4], "big")
    codes = set()
    for i in range(u16(base + 2)):
        platform, encoding, offset = u16(base + 4 + 8 * i), u16(base + 6 + 8 * i), u32(base + 8 + 8 * i)
        if (platform, encoding) not in ((0, 3), (0, 4), (3, 1), (3, 10)):
            continue
        sub = base + offset
        if u16(sub) == 4:
            segments = u16(sub + 6) // 2
            ends, starts = sub + 14, sub + 16 + 2 * segments
            deltas, ranges = starts + 2 * segments, starts + 4 * segments
            for s in range(segments):
                first, last = u16(starts + 2 * s), u16(ends + 2 * s)
                delta, range_offset = u16(deltas + 2 * s), u16(ranges + 2 * s)
                for c in range(first, min(last, 0xFFFE) + 1):
                    if range_offset:
                        glyph = u16(ranges + 2 * s + range_offset + 2 * (c - first))
                        glyph = (glyph + delta) & 0xFFFF if glyph else 0
                    else:
                        glyph = (c + delta) & 0xFFFF
                    if glyph:
                        codes.add(c)
        elif u16(sub) == 12:
            for g in range(u32(sub + 12)):
                first, last = u32(sub + 16 + 12 * g), u32(sub + 20 + 12 * g)
                codes.update(range(first, last + 1))
    return codes


def check():
    source = SOURCE / "DejaVuSans.ttf"
    # A character DejaVu itself lacks cannot be in the subset either.
    available = cmap_of(source) if source.exists() else None
    missing = []
    for target in FONTS.values():
        cmap = cmap_of(ROOT / "data" / "fonts" / target)
        missing += [f"{target}: U+{c:04X} {chr(c)!r}" for c in wanted()
                    if c not in cmap and (available is None or c in available)]
    if missing:
        print("characters the texts use but the font lacks (run tools/font_subset.py):")
        print("\n".join(missing))
        return 1
    print("the font covers every character of the texts")
    return 0


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    sys.exit(check() if parser.parse_args().check else regenerate())
