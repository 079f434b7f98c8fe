#!/usr/bin/env python3
"""The fonts the game draws its labels with.

The built-in font is DejaVu Sans and DejaVu Sans Bold cut down to the characters the English
texts can show (printable Latin-1, common punctuation, and every other character that appears
in src/ or data/ outside data/locale/), kept in data/fonts/ where both builds embed it. Each
other language whose translation needs characters the built-in font lacks has a font of its
own, made at build time: the Debian font of its script (DejaVu for Latin, Cyrillic and Greek,
Noto for the others) cut down to the characters of its translation, with every OpenType
feature its shaping needs; a CJK face is turned from CFF into TrueType outlines, which the
page's FreeType reads.

    tools/font_subset.py                    regenerate data/fonts/*.ttf (the built-in font)
    tools/font_subset.py --check            fail when a character of the English texts is
                                            missing from the built-in font
    tools/font_subset.py --languages DIR    write DIR/CODE-Regular.ttf and DIR/CODE-Bold.ttf
                                            for each language that needs them, and
                                            DIR/fonts.json, the table of languages and bytes
    tools/font_subset.py --check-languages DIR
                                            fail when a character of a translation is in
                                            neither its language's font nor the built-in one

Regenerating needs Debian's fonttools and fonts-dejavu-core, the languages' fonts also
fonts-noto-core and fonts-noto-cjk; --check needs only Python.
"""
import argparse
import logging
import json
import os
import pathlib
import re
import subprocess
import sys
import unicodedata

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


LOCALE = ROOT / "data" / "locale"
NOTO = pathlib.Path("/usr/share/fonts/truetype/noto")
NOTO_CJK = pathlib.Path("/usr/share/fonts/opentype/noto")
# The Debian font of each script, regular and bold; a CJK entry names the face of its
# collection.
SCRIPT_FONTS = {
    "Latn": (SOURCE / "DejaVuSans.ttf", SOURCE / "DejaVuSans-Bold.ttf"),
    "Cyrl": (SOURCE / "DejaVuSans.ttf", SOURCE / "DejaVuSans-Bold.ttf"),
    "Grek": (SOURCE / "DejaVuSans.ttf", SOURCE / "DejaVuSans-Bold.ttf"),
    "Arab": (NOTO / "NotoSansArabic-Regular.ttf", NOTO / "NotoSansArabic-Bold.ttf"),
    "Hebr": (NOTO / "NotoSansHebrew-Regular.ttf", NOTO / "NotoSansHebrew-Bold.ttf"),
    "Deva": (NOTO / "NotoSansDevanagari-Regular.ttf", NOTO / "NotoSansDevanagari-Bold.ttf"),
    "Beng": (NOTO / "NotoSansBengali-Regular.ttf", NOTO / "NotoSansBengali-Bold.ttf"),
    "Thai": (NOTO / "NotoSansThai-Regular.ttf", NOTO / "NotoSansThai-Bold.ttf"),
    "Taml": (NOTO / "NotoSansTamil-Regular.ttf", NOTO / "NotoSansTamil-Bold.ttf"),
    "Hans": ("Noto Sans CJK SC",) * 2,
    "Hant": ("Noto Sans CJK TC",) * 2,
    "Jpan": ("Noto Sans CJK JP",) * 2,
    "Kore": ("Noto Sans CJK KR",) * 2,
}
# Characters that draw nothing and need no glyph.
INVISIBLE = {0x20, 0x0A, 0x09, 0xA0, 0x200B, 0x200C, 0x200D, 0x200E, 0x200F, 0x2060, 0xFEFF,
             *range(0x202A, 0x202F), *range(0x2066, 0x206A)}
# Characters the shaper draws as others: a vowel sign in parts (Bengali ো is ে and া), and
# Thai and Lao SARA AM as NIKHAHIT and SARA AA. The font needs the glyphs of the parts.
SHAPED_AS = {0x0E33: (0x0E4D, 0x0E32), 0x0EB3: (0x0ECD, 0x0EB2)}


def drawn_with(chars):
    """The characters and the parts the shaper may draw them as."""
    out = set(chars)
    for c in chars:
        parts = SHAPED_AS.get(c)
        # The Indic shapers always split a two-part vowel sign into its canonical parts.
        if parts is None and 0x0900 <= c <= 0x0DFF:
            decomposition = unicodedata.decomposition(chr(c))
            if decomposition and not decomposition.startswith("<"):
                parts = [int(p, 16) for p in decomposition.split()]
        out.update(parts or ())
    return out


def translations():
    """(code, script, set of characters) of every language with a translation."""
    table = json.loads((LOCALE / "languages.json").read_text("utf-8"))["languages"]
    scripts = {row["code"]: row["script"] for row in table}
    out = []
    for path in sorted(LOCALE.glob("*.po")):
        code = path.stem
        text, chars, msgid, field = path.read_text("utf-8"), set(), "", None
        for line in text.split("\n"):
            line = line.strip()
            m = re.match(r'^(msgctxt|msgid|msgid_plural|msgstr(?:\[\d+\])?)\s+(".*")$', line)
            if m:
                field, line = m.group(1), m.group(2)
                if field == "msgid":
                    msgid = ""
            elif not line.startswith('"'):
                field = None
                continue
            if field == "msgid":
                msgid += json.loads(line)
            # The header (the entry of the empty msgid) is no text of the game.
            if field and field.startswith("msgstr") and msgid:
                chars.update(ord(c) for c in json.loads(line))
        out.append((code, scripts.get(code, "Latn"), drawn_with(chars) - INVISIBLE))
    return out


def open_face(source, bold):
    from fontTools.ttLib import TTFont
    if isinstance(source, pathlib.Path):
        return TTFont(str(source))
    collection = NOTO_CJK / ("NotoSansCJK-Bold.ttc" if bold else "NotoSansCJK-Regular.ttc")
    for number in range(64):
        font = TTFont(str(collection), fontNumber=number)
        if font["name"].getDebugName(1) == source:
            return font
    raise SystemExit(f"font_subset.py: no face {source!r} in {collection}")


def cff_to_glyf(font):
    """The font's CFF outlines as TrueType quadratic outlines (what the page's FreeType,
    built with the TrueType driver alone, reads)."""
    from fontTools.pens.cu2quPen import Cu2QuPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import newTable
    glyph_set = font.getGlyphSet()
    glyphs = {}
    for name in font.getGlyphOrder():
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(pen, max_err=1.0, reverse_direction=True))
        glyphs[name] = pen.glyph()
    glyf = newTable("glyf")
    glyf.glyphOrder = font.getGlyphOrder()
    glyf.glyphs = glyphs
    font["glyf"] = glyf
    font["loca"] = newTable("loca")
    maxp = font["maxp"]
    maxp.tableVersion = 0x00010000
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs",
                  "maxInstructionDefs", "maxStackElements", "maxSizeOfInstructions",
                  "maxComponentElements"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    maxp.maxComponentDepth = 0
    maxp.maxPoints = maxp.maxContours = maxp.maxCompositePoints = 0
    maxp.maxCompositeContours = 0
    font["head"].indexToLocFormat = 0
    font["head"].glyphDataFormat = 0
    post = font["post"]
    post.formatType = 3.0
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    font.sfntVersion = "\x00\x01\x00\x00"


def subset_font(source, bold, chars, target):
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    from fontTools import subset
    font = open_face(source, bold)
    options = subset.Options()
    options.layout_features = ["*"]
    options.hinting = False
    options.desubroutinize = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(chars))
    subsetter.subset(font)
    if "CFF " in font:
        cff_to_glyf(font)
    font.save(str(target))
    return target.stat().st_size


def build_languages(out):
    """Each language's fonts, for the languages whose characters the built-in font lacks."""
    out.mkdir(parents=True, exist_ok=True)
    built_in = cmap_of(ROOT / "data" / "fonts" / "DejaVuSans.ttf")
    table, wanted = {}, set()
    for code, script, chars in translations():
        needed = chars - built_in
        entry = {"script": script, "characters": len(chars), "regular": 0, "bold": 0}
        if needed:
            if script not in SCRIPT_FONTS:
                raise SystemExit(f"font_subset.py: {code}: no font for the script {script}")
            # The language's font takes its whole text, so a word is drawn in one font; digits,
            # the plus sign and a space for the scores and the pieces of English.
            chars = chars | {ord(c) for c in "0123456789+- "}
            for weight, source in zip(("regular", "bold"), SCRIPT_FONTS[script]):
                name = f"{code}-{weight.capitalize()}.ttf"
                entry[weight] = subset_font(source, weight == "bold", chars, out / name)
                wanted.add(name)
        table[code] = entry
    for stale in out.glob("*.ttf"):
        if stale.name not in wanted:
            stale.unlink()
    (out / "fonts.json").write_text(json.dumps(table, indent=1, sort_keys=True) + "\n")
    width = max((len(c) for c in table), default=4)
    for code, e in sorted(table.items()):
        print(f"{code:{width}}  {e['script']}  {e['characters']:4} characters  "
              f"{e['regular'] + e['bold']:>9,} bytes")
    return 0


def check_languages(out):
    built_in = cmap_of(ROOT / "data" / "fonts" / "DejaVuSans.ttf")
    built_in_bold = cmap_of(ROOT / "data" / "fonts" / "DejaVuSans-Bold.ttf")
    missing = []
    for code, script, chars in translations():
        for weight, base in (("Regular", built_in), ("Bold", built_in_bold)):
            own = out / f"{code}-{weight}.ttf"
            cmap = base | (cmap_of(own) if own.exists() else set())
            missing += [f"{code} {weight}: U+{c:04X} {chr(c)!r}" for c in sorted(chars - cmap)]
    if missing:
        print("characters of the translations that no font of their language has "
              "(run tools/font_subset.py --languages, or add the script's font):")
        print("\n".join(missing))
        return 1
    print("every language's fonts cover every character of its texts")
    return 0


def with_fonttools():
    """Debian's fonttools is a module of Debian's Python; another python3 first on the PATH
    (a virtual environment) may lack it, so the script runs again under Debian's."""
    try:
        import fontTools  # noqa: F401
    except ImportError:
        if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
            os.execv("/usr/bin/python3", ["/usr/bin/python3", *sys.argv])
        raise SystemExit("font_subset.py: fonttools is missing (apt-get install fonttools)")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--languages", metavar="DIR", type=pathlib.Path)
    parser.add_argument("--check-languages", metavar="DIR", type=pathlib.Path)
    args = parser.parse_args()
    if args.check:
        sys.exit(check())
    if args.check_languages:
        sys.exit(check_languages(args.check_languages))
    with_fonttools()
    sys.exit(build_languages(args.languages) if args.languages else regenerate())
